// What a screen reader sees of the window, read through QAccessible.

#include <QAccessible>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "support/numberbuttons.h"
#include "support/scriptedsource.h"
#include "support/sheetmodel.h"
#include "support/translations.h"
#include "ui/form1.h"
#include "ui/language.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

// The numbers of each grid that the scripted fill marks, in order.
QStringList DrawnNumbers(int grid)
{
    // The expected numbers come from the rules model and not from the window under test. Fill()
    // clears the model first, so marks made by hand before the real fill do not matter here. Its
    // result can go unread because RunsPerGrid() holds PicksPerGrid + 1 draws for each grid, just
    // enough for one repeat and a full grid.
    TSheetModel model;
    model.Fill(RunsPerGrid());
    QStringList drawn;
    // Walking the numbers upwards gives them in rising order whatever the order of the draws,
    // which is the order the window's texts are compared in.
    for (int n = 1; n <= NumbersPerGrid; ++n)
        if (model.Marked[grid][n])
            drawn.append(QString::number(n));
    return drawn;
}

// Every state change the window reports, as (object, changed states), and
// every other event, as (object, type).
struct TRecorded {
    QObject* Object;
    // A mask of the bits that flipped, not their new values: checked is set here both when a
    // number is marked and when it is unmarked.
    QAccessible::State Changed;
};
// The update handler is a plain function with nowhere to carry data, so what it hears is kept in
// globals. init() empties all three, because pointers left from an earlier test belong to a window
// that is gone.
std::vector<TRecorded> Recorded;
std::vector<std::pair<QObject*, QAccessible::Event>> Others;
// Every event, in the order reported.
std::vector<std::pair<QObject*, QAccessible::Event>> InOrder;

// The cast to the state change class holds only for events of type StateChanged, so the type is
// tested first. What is needed is copied out, as the event itself is not kept.
void Record(QAccessibleEvent* event)
{
    InOrder.emplace_back(event->object(), event->type());
    if (event->type() == QAccessible::StateChanged)
        Recorded.push_back({event->object(), static_cast<QAccessibleStateChangeEvent*>(event)->changedStates()});
    else
        Others.emplace_back(event->object(), event->type());
}

// Counts flips in either direction, so marking a number and unmarking it again gives 2.
int CheckedChanges(QObject* object)
{
    int changes = 0;
    for (const auto& recorded : Recorded)
        changes += recorded.Object == object && recorded.Changed.checked ? 1 : 0;
    return changes;
}

// Searches Others alone, which Record() never gives a StateChanged event; asking for that type
// here would give 0 every time. CheckedChanges() is the one to use for marks.
int EventsOf(QObject* object, QAccessible::Event type)
{
    int count = 0;
    for (const auto& [on, what] : Others)
        count += on == object && what == type ? 1 : 0;
    return count;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these three by name: initTestCase() runs once before the tests, init() and
    // cleanup() around each test and each data row, so marks and events of one row cannot reach
    // the next.
    void initTestCase();
    void init();
    void cleanup();

    void numberButtonsAreNamedCheckableChildren_data();
    void numberButtonsAreNamedCheckableChildren();
    void clickReportsCheckedState();
    void fillReportsEveryChange();
    void pressActionClicks();
    void gridDescribesItsMarks();
    void newsTellsWhatHappened();
    void otherControlsAreNamed();
    void dieNameFollowsItsFace();
    void textsInEveryLanguage_data();
    void textsInEveryLanguage();

private:
    // Grid and number both count from 1, while the accessible children of a panel count from 0.
    TSpeedButton* Number(int grid, int number) const { return NumberButtons::Find(*FForm, grid, number); }

    // Owned here and rebuilt for each row. Interfaces and child pointers taken from it are good
    // only until the next reset().
    std::unique_ptr<TForm1> FForm;
};

void TestAccessibility::initTestCase()
{
    // Events reach handlers only while the platform's accessibility is on,
    // which outside a desktop session only the platform can switch.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    // A skip in initTestCase() skips every test of the class, so none of them runs without the
    // handler and fails for want of events.
    if (!platform)
        QSKIP("this platform has no accessibility");
    platform->setActive(true);
    QAccessible::installUpdateHandler(Record);
}

void TestAccessibility::init()
{
    // The script makes the fill predictable: grid 3, for one, is given the draws 2, 2, 3, 4 and
    // on, which mark the numbers 3, 4, 5 and on. The log is dropped at once, as no test here looks
    // at the draws.
    FForm = std::make_unique<TForm1>(std::make_unique<TScriptedSource>(RunsPerGrid(), std::make_shared<TSourceLog>()));
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    // Cleared only after the window is on the screen, so that the events of building and showing
    // it do not enter the tests' counts.
    Recorded.clear();
    Others.clear();
    InOrder.clear();
}

void TestAccessibility::cleanup()
{
    FForm.reset();
}

void TestAccessibility::numberButtonsAreNamedCheckableChildren_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("number");
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("grid 3, 17") << 3 << 17;
    QTest::newRow("one digit in the last grid") << GridCount << 9;
    QTest::newRow("last") << GridCount << NumbersPerGrid;
}

void TestAccessibility::numberButtonsAreNamedCheckableChildren()
{
    QFETCH(int, grid);
    QFETCH(int, number);
    TSpeedButton* button = Number(grid, number);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Grid %1, number %2").arg(grid).arg(number));
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY2(!iface->state().focusable, "number buttons take no keyboard focus");
    QCOMPARE(iface->rect().size(), Layout::NumberRect(number).size());
    // Accessible rectangles are in screen coordinates and BoundsRect() is in the panel's, so the
    // corner is mapped through the panel before they are compared.
    QCOMPARE(iface->rect().topLeft(), button->Panel()->mapToGlobal(button->BoundsRect().topLeft()));

    // The tree is checked both ways, from button to panel and from panel to button by index and by
    // point. Number 17 must be child 16. The last check compares interface pointers, which works
    // because Qt keeps one interface for each object.
    QAccessibleInterface* panel = iface->parent();
    QVERIFY(panel);
    QCOMPARE(panel->object(), button->Panel());
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Grid %1").arg(grid));
    QCOMPARE(panel->childCount(), NumbersPerGrid);
    QCOMPARE(panel->child(number - 1)->object(), button);
    QCOMPARE(panel->indexOfChild(iface), number - 1);
    const QPoint centre = button->Panel()->mapToGlobal(button->BoundsRect().center());
    QCOMPARE(panel->childAt(centre.x(), centre.y()), iface);
}

void TestAccessibility::clickReportsCheckedState()
{
    TSpeedButton* button = Number(3, 17);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    // The click goes to the panel at the button's place, as a real mouse press would, and not to
    // the button by a direct call.
    QTest::mouseClick(button->Panel(), Qt::LeftButton, {}, button->BoundsRect().center());
    QVERIFY(iface->state().checked);
    QCOMPARE(CheckedChanges(button), 1);
    QTest::mouseClick(button->Panel(), Qt::LeftButton, {}, button->BoundsRect().center());
    QVERIFY(!iface->state().checked);
    QCOMPARE(CheckedChanges(button), 2);
    // The whole list is counted, not just this button's part: a click may change the state of no
    // other object and no second state of this one.
    QCOMPARE(int(Recorded.size()), 2);
    QCOMPARE(EventsOf(button->Panel(), QAccessible::DescriptionChanged), 2);
}

void TestAccessibility::fillReportsEveryChange()
{
    for (int n : {1, 2})
        NumberButtons::Click(Number(5, n));
    // The two clicks above reported changes of their own, which would otherwise be counted as the
    // fill's.
    Recorded.clear();
    Others.clear();
    FForm->Button1Click();
    int checked = 0;
    // In grid 5 the number 1 was marked by hand and goes when it is not drawn, one report; number
    // 5 is drawn and was unmarked, also one; a number unmarked before and after must report
    // nothing.
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            TSpeedButton* button = Number(g, n);
            const bool selected = FForm->Sheet().IsSelected(g, n);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->state().checked, selected);
            checked += selected ? 1 : 0;
            // Reported exactly when the look changed: marked now, or marked
            // by hand before the fill and not drawn.
            const bool before = g == 5 && (n == 1 || n == 2);
            QCOMPARE(CheckedChanges(button), selected != before ? 1 : 0);
        }
    // The checks above compare the buttons with the sheet, so a fill that marked too few numbers
    // could pass them. The total catches that.
    QCOMPARE(checked, GridCount * PicksPerGrid);
    // Each grid's description changes once for the whole fill.
    for (int g = 1; g <= GridCount; ++g)
        QCOMPARE(EventsOf(Number(g, 1)->Panel(), QAccessible::DescriptionChanged), 1);
}

void TestAccessibility::pressActionClicks()
{
    TSpeedButton* button = Number(GridCount, 33);
    QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(button)->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    // The sheet and the button's look are checked apart, since the action must go the whole way of
    // a click and not just press the button down.
    QVERIFY(FForm->Sheet().IsSelected(GridCount, 33));
    QVERIFY(button->Down());
}

void TestAccessibility::gridDescribesItsMarks()
{
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Number(3, 1)->Panel());
    QCOMPARE(grid->text(QAccessible::Description), QStringLiteral("none marked"));
    // Clicked out of order on purpose: the description must list them sorted.
    for (int n : {17, 5, 12})
        NumberButtons::Click(Number(3, n));
    QCOMPARE(grid->text(QAccessible::Description), QStringLiteral("marked: 5, 12, 17"));
    NumberButtons::Click(Number(3, 12));
    QCOMPARE(grid->text(QAccessible::Description), QStringLiteral("marked: 5, 17"));
    // Three marks and one unmark, each changing the description once.
    QCOMPARE(EventsOf(Number(3, 1)->Panel(), QAccessible::DescriptionChanged), 4);

    FForm->Button1Click();
    for (int g = 1; g <= GridCount; ++g)
        QCOMPARE(QAccessible::queryAccessibleInterface(Number(g, 1)->Panel())->text(QAccessible::Description),
            QStringLiteral("marked: ") + DrawnNumbers(g).join(QStringLiteral(", ")));
}

// The focus stays on Button1 while numbers are clicked, and screen readers
// speak changes of the focused control only; what they speak wherever it
// comes from is a notification appearing. Each click or fill makes one,
// named by what it did, that never shows on the screen.
void TestAccessibility::newsTellsWhatHappened()
{
    auto* news = FForm->findChild<QWidget*>(QStringLiteral("News"));
    QVERIFY(news);
    // One widget carries all the news, so this interface is taken once and its name read again
    // after each click.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(news);
    QCOMPARE(told->role(), QAccessible::Notification);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    QVERIFY(window->indexOfChild(told) >= 0);
    QCOMPARE(told->parent()->object(), FForm.get());

    auto click = [](TSpeedButton* button) { NumberButtons::Click(button); };
    click(Number(3, 17));
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Grid 3, number 17 marked."));
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), 1);
    click(Number(3, 17));
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Grid 3, number 17 unmarked."));
    // The last of these is NumbersPerGrid and the grid is now full. Had 40 been among them, the
    // next click would unmark it and not be refused.
    for (int n : FullGridFrom(2)) // 40 not among them
        click(Number(4, n));
    click(Number(4, 40));
    QCOMPARE(told->text(QAccessible::Name),
        QStringLiteral("Grid 4 already holds %1 numbers; 40 is not marked.").arg(PicksPerGrid));
    // Two clicks on number 17, one for each number put in grid 4, and the refused click, which is
    // told as well.
    const int toldSoFar = 2 + PicksPerGrid + 1;
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), toldSoFar);

    // Emptied so that the search below finds the fill's own notification and not one from an
    // earlier click.
    InOrder.clear();
    FForm->Button1Click();
    QStringList grids;
    for (int g = 1; g <= GridCount; ++g)
        grids.append(QStringLiteral("grid %1: %2").arg(g).arg(DrawnNumbers(g).join(QStringLiteral(", "))));
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Drawn: %1.").arg(grids.join(u"; ")));
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), toldSoFar + 1);
    // A screen reader drops a notification with many events queued after
    // it: the fill's appears after every button's change, and only the
    // eight grids' descriptions follow it.
    const auto shown
        = std::find(InOrder.begin(), InOrder.end(), std::pair{static_cast<QObject*>(news), QAccessible::ObjectShow});
    QVERIFY(shown != InOrder.end());
    for (auto after = shown + 1; after != InOrder.end(); ++after)
        QVERIFY2(after->second == QAccessible::DescriptionChanged,
            qPrintable(QStringLiteral("%1 reported after the news").arg(after->first->objectName())));
    // With the loop above this fixes both kind and number of the events that follow. That each
    // grid has exactly one of them is checked in fillReportsEveryChange().
    QCOMPARE(int(InOrder.end() - shown - 1), GridCount);

    QVERIFY2(!news->isVisible() && told->state().invisible, "the news showed on the screen");
    // The button's description still says what it does: neither the clicks nor the fill may put
    // their news there.
    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QCOMPARE(QAccessible::queryAccessibleInterface(button1)->text(QAccessible::Description),
        QStringLiteral("Fills every grid with %1 random numbers").arg(PicksPerGrid));
}

void TestAccessibility::otherControlsAreNamed()
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Varnikel v1.0 - 1998"));

    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QAccessibleInterface* fill = QAccessible::queryAccessibleInterface(button1);
    QCOMPARE(fill->text(QAccessible::Name), QStringLiteral("Rastgele"));
    QCOMPARE(fill->text(QAccessible::Description),
        QStringLiteral("Fills every grid with %1 random numbers").arg(PicksPerGrid));
    QVERIFY(fill->state().focusable);

    QAccessibleInterface* die = QAccessible::queryAccessibleInterface(FForm->findChild<QWidget*>("RxDice1"));
    QCOMPARE(die->role(), QAccessible::Graphic);
    QCOMPARE(die->text(QAccessible::Name), QStringLiteral("Die showing 4"));

    // Only that the pictures have a name is checked here; textsInEveryLanguage() compares the
    // names themselves.
    for (const char* name : {"Image1", "Image2"}) {
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(FForm->findChild<QWidget*>(name));
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QVERIFY2(!picture->text(QAccessible::Name).isEmpty(), name);
    }
}

void TestAccessibility::dieNameFollowsItsFace()
{
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    // The die starts at 4, so this is a real change and must be reported once.
    dice->SetValue(2);
    QCOMPARE(QAccessible::queryAccessibleInterface(dice)->text(QAccessible::Name), QStringLiteral("Die showing 2"));
    QCOMPARE(EventsOf(dice, QAccessible::NameChanged), 1);
}

// Under each language's locale every text of the program's own is the one
// its translation file gives, and the design's texts stay as they are.
void TestAccessibility::textsInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    // The kind travels as a plain int and is turned back into QAccessible::Text where the row is
    // checked.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const int name = QAccessible::Name;
    const int description = QAccessible::Description;
    for (const QString& language : TTranslationFile::Languages()) {
        const TTranslationFile file(language);
        // Gives the bytes by value; they live to the end of the statement that calls it, long
        // enough for newRow() to copy the name.
        auto row = [&](const char* what) { return (language + u' ' + QLatin1String(what)).toUtf8(); };
        QTest::newRow(row("window").constData()) << language << "Form1" << name << "Varnikel v1.0 - 1998";
        QTest::newRow(row("fill button").constData()) << language << "Button1" << name << "Rastgele";
        // The source text must match the file's key letter for letter. Text() falls back to the
        // source when it finds nothing, so a mistyped key would make the row expect English.
        QTest::newRow(row("fill button described").constData())
            << language << "Button1" << description
            << file.Text("TForm1", "Fills every grid with %n random numbers", PicksPerGrid);
        QTest::newRow(row("grid").constData()) << language << "Panel3" << name << file.Text("TForm1", "Grid %1").arg(3);
        QTest::newRow(row("grid described").constData())
            << language << "Panel3" << description << file.Text("TPanel", "none marked");
        QTest::newRow(row("number").constData()) << language << NumberButtons::Name(3, 17) << name
                                                 << file.Text("TSpeedButton", "Grid %1, number %2").arg(3).arg(17);
        QTest::newRow(row("die").constData())
            << language << "RxDice1" << name << file.Text("TRxDice", "Die showing %1").arg(4);
        QTest::newRow(row("logo").constData()) << language << "Image1" << name << file.Text("TForm1", "Varnikel logo");
        QTest::newRow(row("banner").constData()) << language << "Image2" << name << file.Text("TForm1", "Banner");
        QTest::newRow(row("banner described").constData())
            << language << "Image2" << description
            << file.Text("TForm1",
                   "Varnikel v1.0, a program for filling in coupons; comments and suggestions: "
                   "destek@varnikel.example");
    }
}

void TestAccessibility::textsInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, control);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // The window from init() was built before this row's language was set, so it is dropped and a
    // new one built below.
    FForm.reset();
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    {
        const TLanguage translation;
        // The language's locale is needed only while TLanguage is made. It is put back before the
        // first check, because a failed check returns at once and would leave the locale changed
        // for later rows.
        QLocale::setDefault(before);
        // English is the sources' own, and has no translation to find.
        QVERIFY2(translation.Translated() == (language != QLatin1String("en")),
            qPrintable(QStringLiteral("whether a translation for %1 is built in").arg(language)));
        FForm = std::make_unique<TForm1>();
        // findChild() searches below the window and never gives the window itself, so Form1 is
        // picked out by hand.
        QObject* object = control == QLatin1String("Form1") ? FForm.get() : FForm->findChild<QObject*>(control);
        QVERIFY2(object, qPrintable(control));
        QCOMPARE(QAccessible::queryAccessibleInterface(object)->text(QAccessible::Text(kind)), expected);
        // Destroyed inside the block so that the window goes before the translation its texts came
        // from.
        FForm.reset();
    }
}

QTEST_MAIN(TestAccessibility)
#include "accessibility_test.moc"
