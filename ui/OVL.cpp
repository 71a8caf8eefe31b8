/*
 * Builds the main window and carries one keyword run from its widgets to the analysis and back.
 * The constructor puts two matching file lists above a notice line and an options panel, then
 * wires the buttons through runHandler, which takes what a handler throws. JedClick copies the
 * widgets into a RunSettings, runs analysis_ in the background while progress_ points at the run,
 * and writes the name lists back into the memos. The results go straight into the data of the
 * Output window, so attach has to come before the first run and before the window closes.
 */
#include "ui/OVL.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "analysis/base/error.h"
#include "analysis/base/inputformat.h"
#include "analysis/base/messages.h"
#include "analysis/files/namechecks.h"
#include "analysis/statistics/correction.h"
#include "ui/INFO.h"
#include "ui/Vysledkova.h"
#include "ui/countlist.h"
#include "ui/filedialogs.h"
#include "ui/filedrop.h"
#include "ui/helpwindow.h"
#include "ui/icons.h"
#include "ui/kwicwindow.h"
#include "ui/placement.h"
#include "ui/prompts.h"
#include "ui/runner.h"
#include "ui/sizing.h"

namespace orvalis {

namespace {

// Shared by the strip under each list and the three controls in it, so that they fill the strip
// from edge to edge.
constexpr int kBarHeight = 27;
// The rows of buildOptions have to fit into this fixed height. Margins of 14 and 6, gaps of 8 and
// 4 and the button row of 25 leave 135 - 57 = 78 pixels for the three rows of fields and boxes.
constexpr int kOptionsHeight = 135;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. The object name matters beyond styling: the constructor finds the widgets of the two
// halves by it.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The new layout belongs to the parent layout once it is added, so callers get a pointer they need
// not delete. The indent applies to the left edge alone, and the spacing of 12 is a default that
// two of the option rows override.
QHBoxLayout* row(QVBoxLayout* parent, int indent)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->setSpacing(12);
    parent->addLayout(layout);
    return layout;
}

} // namespace

// The dialogs and prompts are kept by reference and must outlive the window, while the regional
// settings are copied. The order of the steps matters: both halves and the options panel must
// exist before the lookups by name, and the lookups must be done before the tab order and the
// connections use the pointers.
TOrvalis::TOrvalis(FileDialogs& dialogs, Prompts& prompts, const Regional& regional, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , prompts_(prompts)
    , regional_(regional)
{
    setObjectName(QStringLiteral("Orvalis"));
    setWindowTitle(QStringLiteral("Orvalis"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Two halves that always share the height equally.
    GridPanel1 = named(new QWidget(this), "GridPanel1");
    auto* grid = new QVBoxLayout(GridPanel1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // buildHalf returns just the half, and its inner widgets are looked up further down by these
    // same names. A name changed here must be changed there too, since findChild gives null for a
    // name it does not find.
    Panel3 = buildHalf("Panel3", "JmenaVstupu", "Panel1", "InputDruh", "btnclear", "Nacti",
        QStringLiteral("Load input files (texts to explore)"));
    Panel4 = buildHalf("Panel4", "JmenaVstupu2", "Panel2", "InputDruh2", "BtnClear2", "Nacti2",
        QStringLiteral("Load input files (reference corpus)"));
    grid->addWidget(Panel3, 1);
    grid->addWidget(Panel4, 1);
    // The grid has the one stretch factor in this layout, so extra window height goes to the lists
    // and not to the notice or the options.
    layout->addWidget(GridPanel1, 1);

    NoticeLeftOut = named(new QLabel(this), "NoticeLeftOut");
    NoticeLeftOut->setWordWrap(true);
    // File names are put into this label, and without the fixed format the label could take a name
    // with markup characters for rich text.
    NoticeLeftOut->setTextFormat(Qt::PlainText);
    NoticeLeftOut->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NoticeLeftOut->setContentsMargins(9, 4, 9, 0);
    NoticeLeftOut->hide();
    layout->addWidget(NoticeLeftOut);

    Panel5 = buildOptions();
    layout->addWidget(Panel5);

    JmenaVstupu = Panel3->findChild<QPlainTextEdit*>(QStringLiteral("JmenaVstupu"));
    JmenaVstupu2 = Panel4->findChild<QPlainTextEdit*>(QStringLiteral("JmenaVstupu2"));
    InputDruh = Panel3->findChild<QComboBox*>(QStringLiteral("InputDruh"));
    InputDruh2 = Panel4->findChild<QComboBox*>(QStringLiteral("InputDruh2"));
    btnclear = Panel3->findChild<QPushButton*>(QStringLiteral("btnclear"));
    BtnClear2 = Panel4->findChild<QPushButton*>(QStringLiteral("BtnClear2"));
    Nacti = Panel3->findChild<QPushButton*>(QStringLiteral("Nacti"));
    Nacti2 = Panel4->findChild<QPushButton*>(QStringLiteral("Nacti2"));
    // Both load buttons as wide as the wider one, so the two bars line up.
    const int loadWidth = qMax(Nacti->width(), Nacti2->width());
    Nacti->setFixedWidth(loadWidth);
    Nacti2->setFixedWidth(loadWidth);
    Panel1 = Panel3->findChild<QWidget*>(QStringLiteral("Panel1"));
    Panel2 = Panel4->findChild<QWidget*>(QStringLiteral("Panel2"));

    JmenaVstupu->setPlaceholderText(
        QStringLiteral("Texts to explore: one file name per line, or drop files here"));
    JmenaVstupu2->setPlaceholderText(
        QStringLiteral("Reference corpus: one file name per line, or drop files here"));
    // Each callback captures its own memo by value, because the loop variable is gone by the time
    // files are dropped. Dropped names then take the same way through appendNames as chosen ones.
    for (QPlainTextEdit* memo : { JmenaVstupu, JmenaVstupu2 })
        new FileDrop(memo, [this, memo](const Lines& names) { appendNames(memo, names); });

    QWidget* focusOrder[] = { JmenaVstupu, InputDruh, btnclear, Nacti, JmenaVstupu2, InputDruh2, BtnClear2,
        Nacti2, BtnHelp, BtnInfo, Jed, Button1, BtnCount, EdSignificance, ChPosOnly, ChObsahuje,
        ChCaseSensitive, ChBatchMode, BtnBatchFile, ComboCount, ComboCorrection };
    // setTabOrder links two widgets at a time, so the chain is made of neighbouring pairs in array
    // order: 21 widgets give 20 calls. A new control has to be put into the array at its place in
    // the chain.
    for (size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    // The attribute to count matters only where a list is in a tagged format.
    for (QComboBox* formats : { InputDruh, InputDruh2 })
        connect(formats, &QComboBox::currentIndexChanged, this, &TOrvalis::enableCount);
    // The format boxes got their first index before the connections above existed, so no signal
    // has set the starting state yet.
    enableCount();

    connectHandler(Nacti, &QPushButton::clicked, &TOrvalis::NactiClick);
    connectHandler(Nacti2, &QPushButton::clicked, &TOrvalis::Nacti2Click);
    connectHandler(btnclear, &QPushButton::clicked, &TOrvalis::btnclearClick);
    connectHandler(BtnClear2, &QPushButton::clicked, &TOrvalis::BtnClear2Click);
    connectHandler(Jed, &QPushButton::clicked, &TOrvalis::JedClick);
    connectHandler(Button1, &QPushButton::clicked, &TOrvalis::Button1Click);
    connectHandler(BtnInfo, &QPushButton::clicked, &TOrvalis::BtnInfoClick);
    connectHandler(BtnHelp, &QPushButton::clicked, &TOrvalis::BtnHelpClick);
    connectHandler(BtnBatchFile, &QPushButton::clicked, &TOrvalis::BtnBatchFileClick);
    // Made absolute at once, so that the path in the tooltip and the messages stays the one the
    // run writes to, whatever the working directory is by then.
    batchOutputPath_
        = QFileInfo(QString::fromStdU16String(batchOutputFile(regional_.batchOutputFolder).u16string()))
              .absoluteFilePath();
    BtnBatchFile->setToolTip(batchOutputPath_);

    // Ctrl+Return finds the keywords from anywhere in the window, also from a list; F1 opens the manual,
    // from every window of the program.
    for (const QKeySequence& keys :
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }) {
        // The shortcut presses the button instead of calling JedClick, so it does nothing while
        // the button is disabled and goes through the same error handling as a mouse click.
        auto* find = new QShortcut(keys, this);
        connect(find, &QShortcut::activated, Jed, &QPushButton::click);
    }
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // The default context reaches no further than the window the shortcut belongs to.
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, BtnHelp, &QPushButton::click);

    // As designed, but never so small that the user's font cuts a caption or a button.
    setMinimumSize(layout->minimumSize().expandedTo(QSize(446, 230)));
    // The minimum can exceed the designed width with a large font: a minimum of 560 opens the
    // window 560 wide, one of 446 leaves it at 522. Fitting to the screen comes last, since it has
    // to work on the final size.
    resize(qMax(522, minimumWidth()), 662);
    fitToScreen(this);
}

// Makes one half: the memo, which takes all spare height, above a strip of fixed height with the
// format box, the clear button and the load button. It sets no members, so that the same code
// serves both lists; the caller picks the widgets up by their object names.
QWidget* TOrvalis::buildHalf(const char* panel, const char* memo, const char* bar, const char* format,
    const char* clear, const char* load, const QString& loadCaption)
{
    auto* half = named(new QWidget(GridPanel1), panel);
    auto* layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* names = named(new QPlainTextEdit(half), memo);
    // Without wrapping, one line on the screen is one file name, however long its path is.
    names->setLineWrapMode(QPlainTextEdit::NoWrap);
    names->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    names->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character into a name; the window's
    // tab order would otherwise end in the memo.
    names->setTabChangesFocus(true);
    names->setMinimumHeight(0);
    layout->addWidget(names, 1);

    auto* strip = named(new QWidget(half), bar);
    strip->setFixedHeight(kBarHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    auto* formats = named(new QComboBox(strip), format);
    // The index of an item is the format number given to the run and to isTaggedFormat, so the
    // items must stay in the order of kInputFormats.
    for (const InputFormatName& entry : kInputFormats)
        formats->addItem(QString::fromStdU16String(std::u16string(entry.displayText)));
    formats->setCurrentIndex(0);
    formats->setToolTip(QStringLiteral("Input files format"));
    // The box asks for room for eight characters instead of its longest format name, so that a
    // long name does not push up the minimum width of the window.
    formats->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    formats->setMinimumContentsLength(8);
    formats->setFixedHeight(kBarHeight);
    stripLayout->addWidget(formats, 1);

    auto* clearButton = named(new QPushButton(strip), clear);
    clearButton->setIcon(clearIcon());
    clearButton->setIconSize(QSize(16, 16));
    clearButton->setFixedSize(29, kBarHeight);
    // The button shows an icon without text, so this name is what a screen reader can announce.
    clearButton->setAccessibleName(QStringLiteral("Clear the list"));
    stripLayout->addWidget(clearButton);

    auto* loadButton = named(new QPushButton(loadCaption, strip), load);
    fitWidth(loadButton, 184);
    loadButton->setFixedHeight(kBarHeight);
    stripLayout->addWidget(loadButton);

    layout->addWidget(strip);
    return half;
}

// Unlike buildHalf, this stores the widgets in the members directly, as each exists once. It must
// run before the constructor sets the tab order and connects the buttons; the menu of the count
// button is connected here.
QWidget* TOrvalis::buildOptions()
{
    auto* panel = named(new QWidget(this), "Panel5");
    panel->setFixedHeight(kOptionsHeight);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 14, 0, 6);
    layout->setSpacing(0);

    QHBoxLayout* levelRow = row(layout, 9);
    levelRow->setSpacing(0);
    EdSignificanceLabel
        = named(new QLabel(QStringLiteral("Confidence level (%)  "), panel), "EdSignificanceLabel");
    // JedClick passes the text on as typed, not as a number.
    EdSignificance = named(new QLineEdit(QStringLiteral("95"), panel), "EdSignificance");
    fitWidth(EdSignificance, 50, QStringLiteral("99.9999")); // the longest level users type
    EdSignificanceLabel->setBuddy(EdSignificance);
    levelRow->addWidget(EdSignificanceLabel);
    levelRow->addWidget(EdSignificance);
    levelRow->addSpacing(16);
    ComboCorrectionLabel = named(new QLabel(QStringLiteral("Correction  "), panel), "ComboCorrectionLabel");
    ComboCorrection = named(new QComboBox(panel), "ComboCorrection");
    // The order must match the numeric values of the enum, because JedClick casts the index
    // straight back to Correction: the second item has index 1 and is read as the value 1.
    for (Correction c : { Correction::None, Correction::Bonferroni, Correction::Sidak })
        ComboCorrection->addItem(QString::fromStdU16String(std::u16string(correctionName(c))));
    ComboCorrection->setCurrentIndex(0);
    ComboCorrection->setToolTip(QStringLiteral("Correction for multiple comparisons"));
    ComboCorrectionLabel->setBuddy(ComboCorrection);
    levelRow->addWidget(ComboCorrectionLabel);
    levelRow->addWidget(ComboCorrection);
    levelRow->addStretch(1);
    layout->addSpacing(8);

    QHBoxLayout* batchRow = row(layout, 9);
    ChBatchMode = named(new QCheckBox(QStringLiteral("Batch mode"), panel), "ChBatchMode");
    batchRow->addWidget(ChBatchMode);
    BtnBatchFile = named(new QPushButton(QStringLiteral("Batch output file…"), panel), "BtnBatchFile");
    BtnBatchFile->setFixedHeight(21);
    batchRow->addWidget(BtnBatchFile);
    batchRow->addSpacing(16);
    ComboCountLabel = named(new QLabel(QStringLiteral("Count  "), panel), "ComboCountLabel");
    ComboCount = named(new QComboBox(panel), "ComboCount");
    // The same rule as for the corrections: countedAttribute casts the index back to
    // TokenAttribute, so the items must follow the values of the enum.
    for (const TokenAttribute attribute :
        { TokenAttribute::Word, TokenAttribute::Lemma, TokenAttribute::Tag, TokenAttribute::LemmaTag })
        ComboCount->addItem(QString::fromLatin1(attributeName(attribute)));
    ComboCount->setCurrentIndex(0);
    ComboCount->setToolTip(QStringLiteral("What a token of a tagged format counts as"));
    ComboCountLabel->setBuddy(ComboCount);
    batchRow->addWidget(ComboCountLabel);
    batchRow->addWidget(ComboCount);
    batchRow->addStretch(1);
    layout->addSpacing(4);

    QHBoxLayout* optionsRow = row(layout, 9);
    ChPosOnly = named(new QCheckBox(QStringLiteral("Positive keywords only"), panel), "ChPosOnly");
    ChPosOnly->setChecked(true);
    ChObsahuje
        = named(new QCheckBox(QStringLiteral("The reference corpus contains the text to explore "), panel),
            "ChObsahuje");
    ChCaseSensitive = named(new QCheckBox(QStringLiteral("Case sensitive"), panel), "ChCaseSensitive");
    ChCaseSensitive->setChecked(true);
    optionsRow->addWidget(ChPosOnly);
    optionsRow->addWidget(ChObsahuje);
    optionsRow->addWidget(ChCaseSensitive);
    optionsRow->addStretch(1);
    layout->addStretch(1);

    QHBoxLayout* buttonRow = row(layout, 0);
    buttonRow->setSpacing(6);
    Jed = named(new QPushButton(QStringLiteral("Find the keywords"), panel), "Jed");
    fitWidth(Jed, 129);
    Button1 = named(new QPushButton(QStringLiteral("Show results"), panel), "Button1");
    fitWidth(Button1, 90);
    BtnInfo = named(new QPushButton(QStringLiteral("Info"), panel), "BtnInfo");
    fitWidth(BtnInfo, 42);
    BtnCount = named(new QPushButton(QStringLiteral("Count to frequency list…"), panel), "BtnCount");
    BtnCount->setToolTip(QStringLiteral(
        "Count the files of a list once and save them as a frequency list, to be read in the format "
        "\"Concordance ( UTF-8)\""));
    fitWidth(BtnCount, 150);
    // and the arrow of its menu
    BtnCount->setFixedWidth(
        BtnCount->maximumWidth() + BtnCount->style()->pixelMetric(QStyle::PM_MenuButtonIndicator));
    // setMenu does not take ownership of a menu, so the button is made its parent to have it
    // deleted with the button.
    auto* countMenu = new QMenu(BtnCount);
    countMenu->setObjectName(QStringLiteral("CountMenu"));
    QAction* countReference = countMenu->addAction(QStringLiteral("Reference corpus"));
    countReference->setObjectName(QStringLiteral("CountReference"));
    QAction* countExplore = countMenu->addAction(QStringLiteral("Texts to explore"));
    countExplore->setObjectName(QStringLiteral("CountExplore"));
    BtnCount->setMenu(countMenu);
    // connectHandler takes handlers without arguments, so the two actions are wrapped by hand to
    // pass the flag that picks the list. The button itself needs no click handler, since a press
    // opens its menu.
    connect(countReference, &QAction::triggered, this,
        [this] { runHandler(this, prompts_, [this] { countList(true); }); });
    connect(countExplore, &QAction::triggered, this,
        [this] { runHandler(this, prompts_, [this] { countList(false); }); });
    BtnHelp = named(new QPushButton(QStringLiteral("Help"), panel), "BtnHelp");
    BtnHelp->setToolTip(QStringLiteral("The user manual (F1)"));
    fitWidth(BtnHelp, 42);
    for (QPushButton* button : { Jed, Button1, BtnCount, BtnHelp, BtnInfo })
        button->setFixedHeight(25);
    buttonRow->addWidget(Jed);
    buttonRow->addWidget(Button1);
    buttonRow->addWidget(BtnCount);
    buttonRow->addStretch(1);
    buttonRow->addWidget(BtnHelp);
    buttonRow->addWidget(BtnInfo);
    return panel;
}

// Binds a signal to a member function by way of runHandler, so that an exception ends in the error
// report and does not travel through Qt's event loop. JedClick relies on this when it throws for a
// failed run.
template <typename Sender, typename Signal>
void TOrvalis::connectHandler(Sender* sender, Signal signal, void (TOrvalis::*handler)())
{
    // The outer lambda takes no parameters, so arguments of the signal, such as the checked state
    // of clicked, are dropped.
    connect(sender, signal, this,
        [this, handler] { runHandler(this, prompts_, [this, handler] { (this->*handler)(); }); });
}

// Keeps plain pointers, so both windows must live as long as this one uses them, which for the
// Output window lasts up to FormClose. The KwicWindow needs the Output window as well as this one,
// so it cannot be made in the constructor.
void TOrvalis::attach(TVysledek& vysledek, TfrmInfo& info)
{
    vysledek_ = &vysledek;
    info_ = &info;
    new KwicWindow(vysledek, dialogs_, prompts_, regional_, *this);
}

// Reads the widgets through the same helpers as JedClick, so it describes the texts as a run
// started at this moment would get them.
ExploredTexts TOrvalis::textsNow() const
{
    return ExploredTexts { linesOf(JmenaVstupu), InputDruh->currentIndex(), ChCaseSensitive->isChecked(),
        countedAttribute() };
}

TokenAttribute TOrvalis::countedAttribute() const
{
    // A disabled box keeps its last choice, say Lemma, so its state is checked before its index is
    // used.
    return ComboCount->isEnabled() ? static_cast<TokenAttribute>(ComboCount->currentIndex())
                                   : TokenAttribute::Word;
}

// One list in a tagged format is enough to enable the choice. Disabling leaves the selected item
// alone, so it is back when a tagged format is chosen again.
void TOrvalis::enableCount()
{
    const bool tagged
        = isTaggedFormat(InputDruh->currentIndex()) || isTaggedFormat(InputDruh2->currentIndex());
    ComboCount->setEnabled(tagged);
    ComboCountLabel->setEnabled(tagged);
}

// The counterpart of setLines, which ends the last line with a break too. The text "a\nb\n" splits
// into "a", "b" and an empty part, which is dropped, giving two lines; an empty memo splits into
// one empty part and gives none.
Lines TOrvalis::linesOf(const QPlainTextEdit* memo)
{
    QStringList parts = memo->toPlainText().split(QLatin1Char('\n'));
    // At most one part is removed: "a\n\n" still gives "a" and one blank line, and blank lines in
    // the middle are kept.
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    Lines lines;
    lines.reserve(static_cast<size_t>(parts.size()));
    for (const QString& part : parts)
        lines.push_back(part.toStdU16String());
    return lines;
}

void TOrvalis::setLines(QPlainTextEdit* memo, const Lines& lines)
{
    QString text;
    for (const std::u16string& line : lines) {
        text += QString::fromStdU16String(line);
        text += QLatin1Char('\n');
    }
    // setPlainText resets the cursor and the undo history, so a memo that already holds the text
    // is left alone. A last line typed without a break counts as a difference: "a\nb" is rewritten
    // as "a\nb\n".
    if (text != memo->toPlainText())
        memo->setPlainText(text);
}

// When no file is chosen the list of names is empty, and appendNames then leaves the memo as it
// is.
void TOrvalis::appendChosenFiles(QPlainTextEdit* memo)
{
    Lines names;
    for (const QString& file : dialogs_.openFiles(this))
        names.push_back(file.toStdU16String());
    appendNames(memo, names);
}

// Goes through the list of lines instead of adding text at the end, so an unfinished last line is
// closed first: "a" typed without a break plus the new name "b" gives "a\nb\n", not "ab". Names
// already in the list are added again.
void TOrvalis::appendNames(QPlainTextEdit* memo, const Lines& names)
{
    if (names.empty())
        return;
    Lines lines = linesOf(memo);
    lines.insert(lines.end(), names.begin(), names.end());
    setLines(memo, lines);
}

void TOrvalis::NactiClick()
{
    appendChosenFiles(JmenaVstupu);
}

void TOrvalis::Nacti2Click()
{
    appendChosenFiles(JmenaVstupu2);
}

void TOrvalis::btnclearClick()
{
    JmenaVstupu->clear();
}

void TOrvalis::BtnClear2Click()
{
    JmenaVstupu2->clear();
}

// Takes a run from the widgets to the shown results. Everything the worker uses, from the settings
// to the sinks, lives in this stack frame, so the frame has to stay until background.run is done;
// the outcome is read right after it.
void TOrvalis::JedClick()
{
    RunSettings settings;
    settings.exploreNames = linesOf(JmenaVstupu);
    settings.referenceNames = linesOf(JmenaVstupu2);
    settings.exploreFormat = InputDruh->currentIndex();
    settings.referenceFormat = InputDruh2->currentIndex();
    settings.caseSensitive = ChCaseSensitive->isChecked();
    settings.positiveOnly = ChPosOnly->isChecked();
    settings.contains = ChObsahuje->isChecked();
    settings.batch = ChBatchMode->isChecked();
    settings.confidenceLevel = EdSignificance->text().toStdU16String();
    settings.correction = static_cast<Correction>(ComboCorrection->currentIndex());
    settings.tagged.attribute = countedAttribute();
    // The Output window's range filter needs the rows' text measures: counted with the run.
    settings.texts = !settings.batch && vysledek_->rowFilters().minRange.has_value();

    // The likeliest mistake: the same files in both lists, counted twice unless the user says so.
    if (!settings.contains && !settings.exploreNames.empty()
        && sharesAFile(settings.exploreNames, settings.referenceNames)) {
        switch (prompts_.question(this, QString::fromStdU16String(kExploreAlsoInReference))) {
        case Prompts::Answer::Yes:
            // The box is ticked along with the setting, so that the window shows what the run was
            // told and the next run does not ask again.
            ChObsahuje->setChecked(true);
            settings.contains = true;
            break;
        case Prompts::Answer::No:
            break;
        case Prompts::Answer::Cancel:
            // Leaves before the notice, the memos or the results have been touched.
            return;
        }
    }
    // Names of no file are left out of the run; the notice says which, until the next run.
    showLeftOut(namesLeftOut(settings.exploreNames), namesLeftOut(settings.referenceNames));

    RunEnvironment environment;
    environment.decimalSeparator = regional_.decimalSeparator;
    environment.ansiCodePage = regional_.ansiCodePage;
    environment.batchOutputFolder = regional_.batchOutputFolder;
    environment.batchOutputPath = std::filesystem::path(batchOutputPath_.toStdU16String());
    // cancelRun reaches this local object through progress_, so the pointer must be cleared before
    // the method returns; finish does that.
    RunProgress progress;
    environment.progress = &progress;

    // The run works on a worker thread; its texts and new results are shown here, the run waiting.
    BackgroundRun background(this, progress);
    PromptSink prompts(prompts_, this);
    // The end of a batch run says where its file is.
    struct BatchDone : MessageSink
    {
        BatchDone(MessageSink& shown, const QString& path)
            : sink(shown)
            , file(path)
        {
        }
        void show(const std::u16string& text) override
        {
            // The whole text must equal the message for a finished run; any other message goes on
            // unchanged.
            if (text == msg::kDone)
                sink.show(text + u" The result is to be found \"" + file.toStdU16String() + u"\".");
            else
                sink.show(text);
        }
        MessageSink& sink;
        const QString& file;
    } batchDone(prompts, batchOutputPath_);
    // The sinks are nested: the worker calls this outermost one, which brings the call to the GUI
    // thread, then batchDone may extend the text, and the prompt sink shows it. Widgets may be
    // touched from the GUI thread alone.
    GuiThreadSink sink(background, batchDone);
    // Remembers whether the Output window got new results, whose settings an export then reports and
    // whose texts "Show in context" searches.
    struct Shown : ResultsPresenter
    {
        Shown(TOrvalis& window, const RunSettings& runSettings)
            : main(window)
            , settings(runSettings)
        {
        }
        void showNewResults() override
        {
            shown = true;
            // Both the texts and the counter are renewed before the window shows the rows, so
            // whatever reacts to the showing already finds the new run here.
            main.shownRun_ = ExploredTexts { settings.exploreNames, settings.exploreFormat,
                settings.caseSensitive, settings.tagged.attribute };
            ++main.runsShown_;
            main.vysledek_->showNewResults();
        }
        TOrvalis& main;
        const RunSettings& settings;
        bool shown = false;
    } shown(*this, settings);
    GuiThreadPresenter presenter(background, shown);
    // A reference to the Output window's own pointer, not a copy: the analysis works directly on
    // the results that window holds.
    std::unique_ptr<Results>& results = vysledek_->Data();
    // From here on running() is true and cancelRun has an effect, until finish clears the pointer.
    progress_ = &progress;
    // The run edits the name lists in place; the memos show them as it left them, also after a failure
    // or a cancel.
    const auto finish = [&] {
        // finish runs on each way out: success, cancel and exception. The settings are handed to
        // the Output window just when it got new rows; otherwise its old rows would be labelled
        // with the settings of this run.
        progress_ = nullptr;
        setLines(JmenaVstupu, settings.exploreNames);
        setLines(JmenaVstupu2, settings.referenceNames);
        if (shown.shown)
            vysledek_->setRunSettings(settings, environment.ansiCodePage);
    };
    RunOutcome outcome;
    try {
        background.run([&] { outcome = analysis_(settings, results, sink, presenter, environment); });
    } catch (const Cancelled&) {
        // The user stopped it: nothing to report, and nothing changed.
        finish();
        return;
    } catch (...) {
        finish();
        throw;
    }
    // Must come before the throw below, which would skip it and leave progress_ pointing at a dead
    // object.
    finish();
    // A failure leaves the handler, so the general error report shows it.
    if (outcome.status == RunStatus::Failed)
        throw Error(toUtf8(outcome.message));
}

// Writes one line for each list that lost names. With "a.txt" and "b.txt" missing from the first
// list and none from the second, the notice is the single line: Left out of the texts to explore,
// no such file: "a.txt", "b.txt".
void TOrvalis::showLeftOut(const NameList& explore, const NameList& reference)
{
    const auto line = [](const QString& list, const NameList& names) {
        QStringList quoted;
        for (const std::u16string& name : names)
            quoted << QLatin1Char('"') + QString::fromStdU16String(name) + QLatin1Char('"');
        // Both values go into one call of arg, which replaces the places in a single pass; with
        // two calls, a "%2" inside the first value would be replaced as well.
        return QStringLiteral("Left out of the %1, no such file: %2")
            .arg(list, quoted.join(QStringLiteral(", ")));
    };
    QStringList lines;
    if (!explore.empty())
        lines << line(QStringLiteral("texts to explore"), explore);
    if (!reference.empty())
        lines << line(QStringLiteral("reference corpus"), reference);
    NoticeLeftOut->setText(lines.join(QLatin1Char('\n')));
    NoticeLeftOut->setVisible(!lines.isEmpty());
}

// This just asks; the handler of the run goes on until the analysis stops, which JedClick sees as
// Cancelled.
void TOrvalis::cancelRun()
{
    if (progress_)
        progress_->cancel();
}

void TOrvalis::Button1Click()
{
    // A batch run has its results in a file, so the user is told the path instead of being shown
    // the window.
    if (ChBatchMode->isChecked()) {
        prompts_.message(this, withBatchOutputPath(msg::kNotForBatchMode));
        return;
    }
    bringUp(vysledek_);
}

void TOrvalis::BtnInfoClick()
{
    bringUp(info_);
}

void TOrvalis::BtnHelpClick()
{
    if (!help_)
        help_ = new HelpWindow(this);
    help_->showPage(QStringLiteral("docs/desktop.md"));
}

void TOrvalis::countList(bool reference)
{
    CountRequest request;
    request.names = linesOf(reference ? JmenaVstupu2 : JmenaVstupu);
    request.format = (reference ? InputDruh2 : InputDruh)->currentIndex();
    request.caseSensitive = ChCaseSensitive->isChecked();
    request.ansiCodePage = regional_.ansiCodePage;
    // The drop-down is enabled as soon as either list is tagged, so it may say Lemma for the sake
    // of the other list. For an untagged list the request keeps its default attribute.
    if (isTaggedFormat(request.format))
        request.attribute = countedAttribute();
    countToFrequencyList(this, request, dialogs_, prompts_);
}

void TOrvalis::BtnBatchFileClick()
{
    const QString file = dialogs_.batchOutputFile(this, batchOutputPath_);
    if (file.isEmpty())
        return;
    // Made absolute as in the constructor. The new path counts from the next run on, when JedClick
    // copies it into the environment; an empty answer above keeps the old one.
    batchOutputPath_ = QFileInfo(file).absoluteFilePath();
    BtnBatchFile->setToolTip(batchOutputPath_);
}

// The quotation marks are part of what is searched for, so the bare file name elsewhere in the
// text stays. With the path /data/out.txt, the quoted default name becomes "/data/out.txt", still
// in quotes.
QString TOrvalis::withBatchOutputPath(const std::u16string& text) const
{
    QString shown = QString::fromStdU16String(text);
    shown.replace(QLatin1Char('"') + QString::fromStdU16String(msg::kBatchOutputName) + QLatin1Char('"'),
        QLatin1Char('"') + batchOutputPath_ + QLatin1Char('"'));
    return shown;
}

void TOrvalis::FormClose()
{
    vysledek_->releaseData();
}

// Releasing the data goes through runHandler, so that a failure there is reported and the window
// still closes. The explicit quit is needed because Qt by default ends the program with its last
// window, and the Output window may still be open.
void TOrvalis::closeEvent(QCloseEvent* event)
{
    runHandler(this, prompts_, [this] { FormClose(); });
    event->accept();
    QCoreApplication::quit();
}

} // namespace orvalis
