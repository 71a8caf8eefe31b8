// The Info window: the about text with the terms of use, or the documentation in its place.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace orvalis {

class TfrmInfo : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    QPlainTextEdit* terms;
    QPlainTextEdit* Doc;
    QPushButton* Button2;
    QPushButton* BtnClose;

    void Button2Click();
    void BtnCloseClick();

    static const QStringList& aboutLines();
    static const QStringList& documentationLines();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orvalis
