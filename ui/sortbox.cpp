#include "ui/sortbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace orvalis {

namespace {

class ItemValidator : public QValidator
{
public:
    ItemValidator(QComboBox* box, const QString& prompt)
        : QValidator(box)
        , box_(box)
        , prompt_(prompt)
    {
    }

    State validate(QString& input, int&) const override
    {
        if (input == prompt_ || box_->findText(input, Qt::MatchFixedString) >= 0)
            return Acceptable;
        if (input.isEmpty() || box_->findText(input, Qt::MatchStartsWith) >= 0)
            return Intermediate;
        return Invalid;
    }

    void fixup(QString& input) const override
    {
        const int first = box_->findText(input, Qt::MatchStartsWith);
        const bool unique = !input.isEmpty() && first >= 0 && [&] {
            for (int i = first + 1; i < box_->count(); ++i)
                if (box_->itemText(i).startsWith(input, Qt::CaseInsensitive))
                    return false;
            return true;
        }();
        if (unique)
            input = box_->itemText(first);
        else
            input = box_->currentIndex() >= 0 ? box_->currentText() : prompt_;
    }

private:
    QComboBox* box_;
    QString prompt_;
};

} // namespace

void keepToItems(QComboBox* box, const QString& prompt)
{
    QLineEdit* edit = box->lineEdit();
    edit->setValidator(new ItemValidator(box, prompt));
    // Return has chosen the item typed by now; whatever else was typed (another item left without
    // Return, an item in another case) gives way to the item that is chosen.
    QObject::connect(edit, &QLineEdit::editingFinished, box, [box, prompt] {
        box->setEditText(box->currentIndex() >= 0 ? box->itemText(box->currentIndex()) : prompt);
    });
}

} // namespace orvalis
