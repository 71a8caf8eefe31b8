// The main window: the two lists of input files, their formats, the options and the run.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "analysis/run/run.h"
#include "analysis/text/utf.h"
#include "ui/regional.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvalis {

class FileDialogs;
class HelpWindow;
class Prompts;
class TVysledek;
class TfrmInfo;

/// The texts to explore, their format and the case setting: what "Show in context" searches.
struct ExploredTexts
{
    NameList names;
    int format = 0;
    bool caseSensitive = true;
    TokenAttribute attribute = TokenAttribute::Word; // what a token of a tagged format counts as
};

class TOrvalis : public QWidget
{
    Q_OBJECT

public:
    TOrvalis(FileDialogs& dialogs, Prompts& prompts, const Regional& regional, QWidget* parent = nullptr);

    /// The Output and Info windows, created after this one.
    void attach(TVysledek& vysledek, TfrmInfo& info);

    QWidget* GridPanel1;
    QWidget* Panel3;
    QWidget* Panel4;
    QWidget* Panel1;
    QWidget* Panel2;
    QWidget* Panel5;
    QPlainTextEdit* JmenaVstupu;
    QPlainTextEdit* JmenaVstupu2;
    QComboBox* InputDruh;
    QComboBox* InputDruh2;
    QPushButton* btnclear;
    QPushButton* BtnClear2;
    QPushButton* Nacti;
    QPushButton* Nacti2;
    QLabel* EdSignificanceLabel;
    QLineEdit* EdSignificance;
    QLabel* ComboCorrectionLabel;
    QComboBox* ComboCorrection; // correction for multiple comparisons: None, Bonferroni, Šidák
    QCheckBox* ChBatchMode;
    QPushButton* BtnBatchFile; // "Batch output file…": where batch mode writes
    QLabel* ComboCountLabel;
    QComboBox* ComboCount; // what a token of a tagged format counts as: word, lemma, tag, lemma+tag
    QCheckBox* ChPosOnly;
    QCheckBox* ChObsahuje;
    QCheckBox* ChCaseSensitive;
    QPushButton* Jed;
    QPushButton* Button1;
    QPushButton* BtnInfo;
    QPushButton* BtnHelp; // "Help" (F1): the user manual in the Help window
    QPushButton* BtnCount; // "Count to frequency list…": a menu of the two lists
    QLabel* NoticeLeftOut; // under the lists: the names the last run left out, for naming no file

    void NactiClick();
    void Nacti2Click();
    void btnclearClick();
    void BtnClear2Click();
    void JedClick();
    void Button1Click();
    void BtnInfoClick();
    void BtnHelpClick();
    /// The files of a list (the reference corpus, or the texts to explore) counted into a frequency list.
    void countList(bool reference);
    /// The Help window; created at the first Help.
    HelpWindow* help() { return help_; }
    void BtnBatchFileClick();
    void FormClose();

    /// The analysis a press of "Find the keywords" performs (on a worker thread).
    using Analysis = std::function<RunOutcome(
        RunSettings&, std::unique_ptr<Results>&, MessageSink&, ResultsPresenter&, const RunEnvironment&)>;
    /// Puts another analysis in place of runAnalysis (tests hold or watch a run this way).
    void setAnalysis(Analysis analysis) { analysis_ = std::move(analysis); }
    /// Whether a run is under way.
    bool running() const { return progress_ != nullptr; }
    /// The texts of the last run whose results the Output window showed; none before the first.
    const std::optional<ExploredTexts>& shownRunTexts() const { return shownRun_; }
    /// How many runs have shown results.
    uint64_t runsShown() const { return runsShown_; }
    /// The texts to explore, their format and the case setting as the window shows them now.
    ExploredTexts textsNow() const;

    /// The full path of the batch output file.
    const QString& batchOutputPath() const { return batchOutputPath_; }
    /// A text that names `BatchKeywordsOutput.txt` with the full path of the batch output file instead.
    QString withBatchOutputPath(const std::u16string& text) const;

    /// Asks the run under way to stop; nothing when none is.
    void cancelRun();

    /// The lines of a memo: an empty memo has none, and a line break at the very end makes no empty
    /// last line.
    static Lines linesOf(const QPlainTextEdit* memo);
    /// Fills a memo with lines, each followed by a line break.
    static void setLines(QPlainTextEdit* memo, const Lines& lines);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildHalf(const char* panel, const char* memo, const char* bar, const char* format,
        const char* clear, const char* load, const QString& loadCaption);
    QWidget* buildOptions();
    /// The notice of the names left out of the run, hidden when there are none.
    void showLeftOut(const NameList& explore, const NameList& reference);
    /// The attribute of the "Count" drop-down; the word while it is disabled (no list in a tagged format).
    TokenAttribute countedAttribute() const;
    void enableCount();
    void appendChosenFiles(QPlainTextEdit* memo);
    /// Appends names to a memo, one per line, after its lines (load buttons, dropped files).
    void appendNames(QPlainTextEdit* memo, const Lines& names);
    template <typename Sender, typename Signal>
    void connectHandler(Sender* sender, Signal signal, void (TOrvalis::*handler)());

    FileDialogs& dialogs_;
    Prompts& prompts_;
    Regional regional_;
    TVysledek* vysledek_ = nullptr;
    TfrmInfo* info_ = nullptr;
    HelpWindow* help_ = nullptr;
    Analysis analysis_ = runAnalysis;
    RunProgress* progress_ = nullptr; // the run under way
    std::optional<ExploredTexts> shownRun_;
    uint64_t runsShown_ = 0;
    QString batchOutputPath_;
};

} // namespace orvalis
