// What a screen reader sees of the window, read through QAccessible.

#include <QAccessible>
#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "accessible/accessible.h"
#include "platform/screenreaders.h"
#include "support/numberbuttons.h"
#include "support/scriptedsource.h"
#include "support/sheetmodel.h"
#include "support/translations.h"
#include "ui/form1.h"
#include "ui/language.h"
#include "ui/layout.h"
#include "ui/news.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

// The numbers of each grid that the scripted fill marks, in order.
QStringList DrawnNumbers(int grid)
{
    TSheetModel model;
    model.Fill(RunsPerGrid());
    QStringList drawn;
    for (int n = 1; n <= NumbersPerGrid; ++n)
        if (model.Marked[grid][n])
            drawn.append(QString::number(n));
    return drawn;
}

// Every state change the window reports, as (object, changed states), and
// every other event, as (object, type).
struct TRecorded {
    QObject* Object;
    QAccessible::State Changed;
};
std::vector<TRecorded> Recorded;
std::vector<std::pair<QObject*, QAccessible::Event>> Others;
// Every event, in the order reported.
std::vector<std::pair<QObject*, QAccessible::Event>> InOrder;
// Every text value reported as changed, as (object, value).
std::vector<std::pair<QObject*, QString>> Values;
// Every change of a text reported, as (object, removed, inserted).
struct TTextChange {
    QObject* Object;
    QString Removed;
    QString Inserted;
};
std::vector<TTextChange> TextChanges;

void Record(QAccessibleEvent* event)
{
    InOrder.emplace_back(event->object(), event->type());
    if (event->type() == QAccessible::ValueChanged)
        Values.emplace_back(event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value().toString());
    if (event->type() == QAccessible::TextUpdated) {
        const auto* changed = static_cast<QAccessibleTextUpdateEvent*>(event);
        TextChanges.push_back({event->object(), changed->textRemoved(), changed->textInserted()});
    }
    if (event->type() == QAccessible::StateChanged)
        Recorded.push_back({event->object(), static_cast<QAccessibleStateChangeEvent*>(event)->changedStates()});
    else
        Others.emplace_back(event->object(), event->type());
}

int CheckedChanges(QObject* object)
{
    int changes = 0;
    for (const auto& recorded : Recorded)
        changes += recorded.Object == object && recorded.Changed.checked ? 1 : 0;
    return changes;
}

// Rastgele's description: what it does, and the way to the numbers.
constexpr const char* WayInText = "Fills every grid with %n random numbers. The numbers are check boxes in %1 grids, "
                                  "reached with the screen reader's review keys.";

QString WayIn()
{
    return QString::fromLatin1(WayInText).replace(QLatin1String("%n"), QString::number(PicksPerGrid)).arg(GridCount);
}

// Whether news waits for the next click to be announced.
bool NewsHeld(QWidget* news)
{
    return static_cast<TNews*>(news)->Holding();
}

int EventsOf(QObject* object, QAccessible::Event type)
{
    int count = 0;
    for (const auto& [on, what] : Others)
        count += on == object && what == type ? 1 : 0;
    return count;
}

// A line's characters lie side by side across `area`, in order, each found
// again at its centre, and `outside` holds none; a failure ends the test.
void CheckCharactersAcross(QAccessibleTextInterface* line, const QRect& area, QPoint outside)
{
    for (int i = 0; i < line->characterCount(); ++i) {
        const QRect character = line->characterRect(i);
        QVERIFY(area.contains(character));
        QCOMPARE(line->offsetAtPoint(character.center()), i);
    }
    QCOMPARE(line->offsetAtPoint(outside), -1);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void numberButtonsAreNamedCheckableChildren_data();
    void numberButtonsAreNamedCheckableChildren();
    void numberButtonsShowWhatACheckBoxShows();
    void clickReportsCheckedState();
    void fillReportsEveryChange();
    void toggleActionClicksOnce_data();
    void toggleActionClicksOnce();
    void gridCaptionSaysItsMarks();
    void gridCaptionIsItsFirstChild();
    void gridCaptionLineStaysCurrent();
    void newsTellsWhatHappened();
    void fillsInARowAreToldOnce();
    void quickClicksAreToldTogether_data();
    void quickClicksAreToldTogether();
    void otherControlsAreNamed();
    void decorationHidesNoControl();
    void dieNameFollowsItsFace();
    void dieLineStaysCurrent();
    void textsInEveryLanguage_data();
    void textsInEveryLanguage();
    void noTextReadsPunctuationOut_data();
    void noTextReadsPunctuationOut();

private:
    TSpeedButton* Number(int grid, int number) const { return NumberButtons::Find(*FForm, grid, number); }
    QAccessibleInterface* Grid(int grid) const
    {
        return QAccessible::queryAccessibleInterface(Number(grid, 1)->Panel());
    }
    // Runs a fill and waits for the die to land, when its news is told.
    void Fill();

    const TAccessibleFactory FFactory;
    std::unique_ptr<TForm1> FForm;
};

void TestAccessibility::initTestCase()
{
    // Events reach handlers only while the platform's accessibility is on,
    // which outside a desktop session only the platform can switch.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        QSKIP("this platform has no accessibility");
    platform->setActive(true);
    QAccessible::installUpdateHandler(Record);
}

void TestAccessibility::init()
{
    FForm = std::make_unique<TForm1>(std::make_unique<TScriptedSource>(RunsPerGrid(), std::make_shared<TSourceLog>()));
    ForwardNews(*FForm); // as the program does; on Windows the news is also the window's value
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    Recorded.clear();
    Others.clear();
    InOrder.clear();
    Values.clear();
    TextChanges.clear();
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
    QCOMPARE(iface->rect().topLeft(), button->Panel()->mapToGlobal(button->BoundsRect().topLeft()));

    QAccessibleInterface* panel = iface->parent();
    QVERIFY(panel);
    QCOMPARE(panel->object(), button->Panel());
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Grid %1").arg(grid));
    // After the grid's caption, its first child.
    QCOMPARE(panel->childCount(), 1 + NumbersPerGrid);
    QCOMPARE(panel->child(number)->object(), button);
    QCOMPARE(panel->indexOfChild(iface), number);
    const QPoint centre = button->Panel()->mapToGlobal(button->BoundsRect().center());
    QCOMPARE(panel->childAt(centre.x(), centre.y()), iface);
}

void TestAccessibility::Fill()
{
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    FForm->Button1Click();
    QTRY_VERIFY2(!dice->Rolling(), "the die to land after the fill");
}

// A screen reader treats what looks like a Qt check box as one: the same
// role, the same states in each state, and the same actions, so that its
// ways of clicking one work on a number button as they do on Qt's. Since
// Qt 6.8 a check box offers Press beside Toggle; a number does not: Orca's
// flat-review click runs a press action when it cannot tell that its click
// landed, and the number would toggle twice.
// Number buttons take no focus; the check box is asked not to either.
void TestAccessibility::numberButtonsShowWhatACheckBoxShows()
{
    QWidget window;
    auto* box = new QCheckBox(QStringLiteral("17"), &window);
    box->setFocusPolicy(Qt::NoFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(box);
    TSpeedButton* button = Number(3, 17);
    QAccessibleInterface* ours = QAccessible::queryAccessibleInterface(button);

    for (const bool marked : {false, true}) {
        box->setChecked(marked);
        if (button->Down() != marked)
            NumberButtons::Click(button);
        QCOMPARE(ours->role(), qt->role());
        QCOMPARE(ours->state(), qt->state());
        QVERIFY(ours->actionInterface() && qt->actionInterface());
        QStringList qtActions = qt->actionInterface()->actionNames();
        qtActions.removeAll(QAccessibleActionInterface::pressAction());
        QCOMPARE(ours->actionInterface()->actionNames(), qtActions);
    }
}

void TestAccessibility::clickReportsCheckedState()
{
    TSpeedButton* button = Number(3, 17);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QTest::mouseClick(button->Panel(), Qt::LeftButton, {}, button->BoundsRect().center());
    QVERIFY(iface->state().checked);
    QCOMPARE(CheckedChanges(button), 1);
    QTest::mouseClick(button->Panel(), Qt::LeftButton, {}, button->BoundsRect().center());
    QVERIFY(!iface->state().checked);
    QCOMPARE(CheckedChanges(button), 2);
    QCOMPARE(int(Recorded.size()), 2);
    QCOMPARE(EventsOf(button->Panel()->Caption(), QAccessible::NameChanged), 2);
}

void TestAccessibility::fillReportsEveryChange()
{
    for (int n : {1, 2})
        NumberButtons::Click(Number(5, n));
    Recorded.clear();
    Others.clear();
    FForm->Button1Click();
    int checked = 0;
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
    QCOMPARE(checked, GridCount * PicksPerGrid);
    // Each grid's caption changes once for the whole fill.
    for (int g = 1; g <= GridCount; ++g)
        QCOMPARE(EventsOf(Number(g, 1)->Panel()->Caption(), QAccessible::NameChanged), 1);
}

// One action offered, which clicks the button once: marks, then unmarks.
// Press, unoffered, does the same when asked by name, as Windows' Invoke
// asks; anything else does nothing.
void TestAccessibility::toggleActionClicksOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction() << true;
    QTest::newRow("press") << QAccessibleActionInterface::pressAction() << true;
    QTest::newRow("set focus") << QAccessibleActionInterface::setFocusAction() << false;
    QTest::newRow("increase") << QAccessibleActionInterface::increaseAction() << false;
}

void TestAccessibility::toggleActionClicksOnce()
{
    QFETCH(QString, action);
    QFETCH(bool, clicks);
    TSpeedButton* button = Number(GridCount, 33);
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    for (const bool marked : {true, false}) {
        actions->doAction(action);
        QCOMPARE(FForm->Sheet().IsSelected(GridCount, 33), clicks && marked);
        QCOMPARE(button->Down(), clicks && marked);
        QCOMPARE(CheckedChanges(button), clicks ? (marked ? 1 : 2) : 0);
    }
}

// A grid's own name stays short, as a screen reader says it on entering
// the grid; its caption says what it holds, and tells of each change once.
void TestAccessibility::gridCaptionSaysItsMarks()
{
    QAccessibleInterface* grid = Grid(3);
    TPanel* panel = Number(3, 1)->Panel();
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(panel->Caption());
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Grid 3"));
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Grid 3, none marked"));
    for (int n : {17, 5, 12})
        NumberButtons::Click(Number(3, n));
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Grid 3, marked 5, 12, 17"));
    NumberButtons::Click(Number(3, 12));
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Grid 3, marked 5, 17"));
    QCOMPARE(EventsOf(panel->Caption(), QAccessible::NameChanged), 4);
    QCOMPARE(EventsOf(panel->Caption(), QAccessible::TextUpdated), 4);
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Grid 3"));
    QCOMPARE(EventsOf(panel, QAccessible::NameChanged), 0);
    // A refused pick changes nothing, nor is it told as a change.
    for (int n : FullGridFrom(1))
        NumberButtons::Click(Number(4, n));
    TPanelCaption* fourth = Number(4, 1)->Panel()->Caption();
    const QString full = fourth->Text();
    const int changes = EventsOf(fourth, QAccessible::NameChanged);
    NumberButtons::Click(Number(4, 2));
    QCOMPARE(fourth->Text(), full);
    QCOMPARE(EventsOf(fourth, QAccessible::NameChanged), changes);

    Fill();
    for (int g = 1; g <= GridCount; ++g) {
        QCOMPARE(Grid(g)->text(QAccessible::Name), QStringLiteral("Grid %1").arg(g));
        QCOMPARE(Number(g, 1)->Panel()->Caption()->Text(),
            QStringLiteral("Grid %1, marked %2").arg(g).arg(DrawnNumbers(g).join(QStringLiteral(", "))));
    }
}

// A grid's caption is the grid's first child, met on the way into the grid
// before its numbers, and lies along the grid's top edge, over no number:
// a screen reader looking for what lies at a point takes the first child
// holding it. Away from the numbers, what lies at a point of a grid is its
// caption. The caption is no label of the grid's: a screen reader would
// say it in place of the grid's short name.
void TestAccessibility::gridCaptionIsItsFirstChild()
{
    for (int n : {5, 12})
        NumberButtons::Click(Number(3, n));
    TPanel* panel = Number(3, 1)->Panel();
    QAccessibleInterface* grid = Grid(3);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(panel->Caption());
    QVERIFY(caption && caption->isValid());
    QCOMPARE(caption->role(), QAccessible::StaticText);
    QCOMPARE(caption->parent(), grid);
    QCOMPARE(grid->child(0), caption);
    QCOMPARE(grid->indexOfChild(caption), 0);
    QCOMPARE(window->indexOfChild(caption), -1);
    QVERIFY(grid->relations(QAccessible::AllRelations).isEmpty());
    QVERIFY(caption->relations(QAccessible::AllRelations).isEmpty());
    const QRect panelRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    const QRect edge = caption->rect();
    QCOMPARE(edge.topLeft(), panelRect.topLeft());
    QCOMPARE(edge.width(), panelRect.width());
    QVERIFY(edge.height() > 0);
    for (const TSpeedButton* button : panel->Buttons())
        QVERIFY2(!edge.intersects(QAccessible::queryAccessibleInterface(const_cast<TSpeedButton*>(button))->rect()),
            qPrintable(button->objectName() + QStringLiteral(" lies under the caption")));
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Grid 3, marked 5, 12"));
    // A change of its words is told, once.
    const int before = EventsOf(panel->Caption(), QAccessible::NameChanged);
    NumberButtons::Click(Number(3, 1));
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Grid 3, marked 1, 5, 12"));
    QCOMPARE(EventsOf(panel->Caption(), QAccessible::NameChanged), before + 1);

    // The window finds the grid, the grid its caption on its edges and past
    // the last number where the last row is short, and the number on one.
    std::vector<QPoint> empty{
        QPoint(0, panel->height() / 2), QPoint(panel->width() / 2, 1), QPoint(panel->width() - 1, panel->height() - 1)};
    if (NumbersPerGrid % Layout::NumbersPerRow != 0)
        empty.push_back(Layout::NumberRect(NumbersPerGrid).topRight() + QPoint(2, 2));
    for (const QPoint& at : empty) {
        QVERIFY(panel->rect().contains(at) && !panel->ButtonAt(at));
        const QPoint global = panel->mapToGlobal(at);
        QCOMPARE(window->childAt(global.x(), global.y()), grid);
        QCOMPARE(grid->childAt(global.x(), global.y()), caption);
    }
    const QPoint number = panel->mapToGlobal(Layout::NumberRect(17).center());
    QCOMPARE(window->childAt(number.x(), number.y()), grid);
    QCOMPARE(grid->childAt(number.x(), number.y())->object(), Number(3, 17));
    // Every grid has one, and the window lists none of them.
    for (int g = 1; g <= GridCount; ++g)
        QCOMPARE(Grid(g)->child(0)->object(), Number(g, 1)->Panel()->Caption());
    for (int i = 0; i < window->childCount(); ++i)
        QVERIFY(window->child(i)->role() != QAccessible::StaticText);
}

// A screen reader reviewing the screen reads a line of text anew each time
// it is read, over the offsets it took when the review began (a name it
// reads once then): the caption's line says what the grid holds now over
// those offsets, from none marked to its longest, and after a fill.
void TestAccessibility::gridCaptionLineStaysCurrent()
{
    TPanel* panel = Number(4, 1)->Panel();
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(panel->Caption());
    QAccessibleTextInterface* line = caption->textInterface();
    QVERIFY(line);
    const int length = line->characterCount();
    auto reviewed = [&] { return line->text(0, length).trimmed(); };
    QCOMPARE(reviewed(), QStringLiteral("Grid 4, none marked"));
    QCOMPARE(line->text(0, -1), line->text(0, length));
    // The highest numbers make the longest caption.
    QStringList marked;
    for (int n = NumbersPerGrid - PicksPerGrid + 1; n <= NumbersPerGrid; ++n) {
        NumberButtons::Click(Number(4, n));
        marked.append(QString::number(n));
        QCOMPARE(reviewed(), QStringLiteral("Grid 4, marked %1").arg(marked.join(QStringLiteral(", "))));
        QCOMPARE(line->characterCount(), length);
    }
    NumberButtons::Click(Number(4, NumbersPerGrid));
    QCOMPARE(reviewed(), QStringLiteral("Grid 4, marked %1").arg(marked.mid(0, PicksPerGrid - 1).join(", ")));
    QCOMPARE(EventsOf(panel->Caption(), QAccessible::TextUpdated), PicksPerGrid + 1);
    Fill();
    QCOMPARE(reviewed(), QStringLiteral("Grid 4, marked %1").arg(DrawnNumbers(4).join(QStringLiteral(", "))));
    // Its characters lie side by side along the edge, in order.
    const QRect edge = caption->rect();
    QCOMPARE(line->characterCount(), length);
    CheckCharactersAcross(line, edge, edge.bottomRight() + QPoint(0, 1));
}

// The focus stays on Button1 while numbers are clicked, and screen readers
// speak changes of the focused control only; what they speak wherever it
// comes from is a notification appearing. Each click or fill makes one,
// named by what it did, that never shows on the screen.
void TestAccessibility::newsTellsWhatHappened()
{
    auto* news = FForm->findChild<QWidget*>(QStringLiteral("News"));
    QVERIFY(news);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(news);
    QCOMPARE(told->role(), QAccessible::Notification);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    QVERIFY(window->indexOfChild(told) >= 0);
    QCOMPARE(told->parent()->object(), FForm.get());

    // Every news so far, as the window's value where that is how it is told.
    std::vector<std::pair<QObject*, QString>> values;
    auto toldAsValue = [&] {
        if (NewsIsWindowValue)
            values.emplace_back(FForm.get(), told->text(QAccessible::Name));
        return Values == values;
    };
    // Each click as a player makes it who waits for its news.
    auto click = [&](TSpeedButton* button) {
        NumberButtons::Click(button);
        QTRY_VERIFY_WITH_TIMEOUT(!NewsHeld(news), 10000);
    };
    click(Number(3, 17));
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("17 marked, grid 3."));
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), 1);
    QVERIFY(toldAsValue());
    click(Number(3, 17));
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("17 unmarked, grid 3."));
    QVERIFY(toldAsValue());
    for (int n : FullGridFrom(2)) { // 40 not among them
        click(Number(4, n));
        QVERIFY(toldAsValue());
    }
    click(Number(4, 40));
    QCOMPARE(told->text(QAccessible::Name),
        QStringLiteral("40 not marked, grid 4 already holds %1 numbers.").arg(PicksPerGrid));
    QVERIFY(toldAsValue());
    const int toldSoFar = 2 + PicksPerGrid + 1;
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), toldSoFar);

    // A fill is told once the die lands, with the face it landed on, after
    // every change it made: the buttons', the grids' and the die's.
    InOrder.clear();
    Fill();
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    QCOMPARE(told->text(QAccessible::Name),
        QStringLiteral("Every grid filled with %1 random numbers, the die shows %2.")
            .arg(PicksPerGrid)
            .arg(dice->Value()));
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), toldSoFar + 1);
    QVERIFY(toldAsValue());
    QVERIFY(!InOrder.empty());
    // The die's text last, after the news, which Orca 43 drops behind too
    // many events.
    QCOMPARE(InOrder.back(), (std::pair{static_cast<QObject*>(dice), QAccessible::TextUpdated}));
    InOrder.pop_back();
    if (NewsIsWindowValue) {
        QCOMPARE(InOrder.back(), (std::pair{static_cast<QObject*>(FForm.get()), QAccessible::ValueChanged}));
        InOrder.pop_back();
    }
    QCOMPARE(InOrder.back(), (std::pair{static_cast<QObject*>(news), QAccessible::ObjectShow}));
    const auto shown
        = std::find(InOrder.begin(), InOrder.end(), std::pair{static_cast<QObject*>(dice), QAccessible::NameChanged});
    QVERIFY2(shown != InOrder.end(), "the die's new face was reported");
    QCOMPARE(int(InOrder.end() - shown), 3); // the die, the news named, the news shown

    QVERIFY2(!news->isVisible() && told->state().invisible, "the news showed on the screen");
    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QCOMPARE(QAccessible::queryAccessibleInterface(button1)->text(QAccessible::Description), WayIn());
}

// Fills in a row are told once, of the last, when a screen reader has had
// time to read the changes it made: one that is still reading drops news.
void TestAccessibility::fillsInARowAreToldOnce()
{
    auto* news = FForm->findChild<QWidget*>(QStringLiteral("News"));
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(news);
    FForm->Button1Click();
    FForm->Button1Click();
    QTRY_VERIFY2(!dice->Rolling(), "the die to land after the fills");
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), 0);
    QTRY_COMPARE_WITH_TIMEOUT(EventsOf(news, QAccessible::ObjectShow), 1, 10000);
    QCOMPARE(told->text(QAccessible::Name),
        QStringLiteral("Every grid filled with %1 random numbers, the die shows %2.")
            .arg(PicksPerGrid)
            .arg(dice->Value()));
}

// A click's news waits for the next click: a screen reader cuts what it is
// saying at a press (Orca 43), or at the pointer's move onto another number
// (Orca 48's mouse review). Once no click has come for a while, what the
// clicks did is told as one news, each outcome once and in order; a fill
// tells at once, after what was held.
void TestAccessibility::quickClicksAreToldTogether_data()
{
    QTest::addColumn<bool>("fullGrid4");
    QTest::addColumn<QList<QPoint>>("clicks"); // (grid, number)
    QTest::addColumn<bool>("thenFill");
    QTest::addColumn<QString>("told");
    const QString refused = QStringLiteral("%1 not marked, grid 4 already holds %2 numbers.");
    QTest::newRow("one mark") << false << QList<QPoint>{{3, 17}} << false << "17 marked, grid 3.";
    QTest::newRow("marks") << false << QList<QPoint>{{3, 17}, {3, 18}, {5, 19}} << false
                           << "17 marked, grid 3. 18 marked, grid 3. 19 marked, grid 5.";
    QTest::newRow("one number marked, unmarked, marked")
        << false << QList<QPoint>{{3, 17}, {3, 17}, {3, 17}} << false
        << "17 marked, grid 3. 17 unmarked, grid 3. 17 marked, grid 3.";
    QTest::newRow("refusals") << true << QList<QPoint>{{4, 40}, {4, 41}} << false
                              << refused.arg(40).arg(PicksPerGrid) + ' ' + refused.arg(41).arg(PicksPerGrid);
    QTest::newRow("a mark, then a fill")
        << false << QList<QPoint>{{3, 17}} << true
        << "17 marked, grid 3. Every grid filled with %1 random numbers, the die shows %2.";
}

void TestAccessibility::quickClicksAreToldTogether()
{
    QFETCH(bool, fullGrid4);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(bool, thenFill);
    QFETCH(QString, told);
    auto* news = FForm->findChild<QWidget*>(QStringLiteral("News"));
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(news);
    if (fullGrid4) {
        for (int n : FullGridFrom(2)) // 40 and 41 not among them
            NumberButtons::Click(Number(4, n));
        QTRY_VERIFY_WITH_TIMEOUT(!NewsHeld(news), 10000);
        Others.clear();
    }
    const QString before = notification->text(QAccessible::Name);
    for (const QPoint& click : clicks)
        NumberButtons::Click(Number(click.x(), click.y()));
    if (thenFill) {
        Fill();
        told = told.arg(PicksPerGrid).arg(FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"))->Value());
    } else {
        QVERIFY(NewsHeld(news));
        QCOMPARE(notification->text(QAccessible::Name), before);
        QCOMPARE(EventsOf(news, QAccessible::ObjectShow), 0);
        QTRY_COMPARE_WITH_TIMEOUT(EventsOf(news, QAccessible::ObjectShow), 1, 10000);
    }
    QCOMPARE(notification->text(QAccessible::Name), told);
    QCOMPARE(EventsOf(news, QAccessible::ObjectShow), 1);
    QCOMPARE(EventsOf(news, QAccessible::NameChanged), 1);
    QVERIFY(!NewsHeld(news));
}

void TestAccessibility::otherControlsAreNamed()
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Varnikel v1.0 - 1998"));

    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QAccessibleInterface* fill = QAccessible::queryAccessibleInterface(button1);
    QCOMPARE(fill->text(QAccessible::Name), QStringLiteral("Rastgele"));
    QCOMPARE(fill->text(QAccessible::Description), WayIn());
    QVERIFY(fill->state().focusable);

    QAccessibleInterface* die = QAccessible::queryAccessibleInterface(FForm->findChild<QWidget*>("RxDice1"));
    QCOMPARE(die->role(), QAccessible::Graphic);
    QCOMPARE(die->text(QAccessible::Name), QStringLiteral("Die showing 4"));

    for (const char* name : {"Image1", "Image2"}) {
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(FForm->findChild<QWidget*>(name));
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QVERIFY2(!picture->text(QAccessible::Name).isEmpty(), name);
    }
}

// The bevel is drawn over the banner it frames; looking at any point of the
// banner, a screen reader finds the banner. Nothing unnamed is listed.
void TestAccessibility::decorationHidesNoControl()
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    auto* banner = FForm->findChild<QWidget*>(QStringLiteral("Image2"));
    for (const QPoint& at : {QPoint(0, 0), QPoint(banner->width() / 2, banner->height() / 2),
             QPoint(banner->width() - 1, banner->height() - 1)}) {
        const QPoint global = banner->mapToGlobal(at);
        QAccessibleInterface* found = window->childAt(global.x(), global.y());
        QVERIFY(found);
        QCOMPARE(found->object(), banner);
    }
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* control = window->child(i);
        QVERIFY(control);
        QCOMPARE(window->indexOfChild(control), i);
        QCOMPARE(control->parent(), window);
        const bool named = !control->text(QAccessible::Name).isEmpty();
        // The panel that holds the logo is named by the logo within it.
        const bool holdsNamed = control->childCount() > 0;
        QVERIFY2(named || holdsNamed || control->state().invisible,
            qPrintable(control->object()->objectName() + QStringLiteral(" is listed and says nothing")));
    }
}

void TestAccessibility::dieNameFollowsItsFace()
{
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    dice->SetValue(2);
    QCOMPARE(QAccessible::queryAccessibleInterface(dice)->text(QAccessible::Name), QStringLiteral("Die showing 2"));
    QCOMPARE(EventsOf(dice, QAccessible::NameChanged), 1);
}

// The die's name is also its line of text, which a screen reader reviewing
// the screen reads anew over the offsets it took when the review began: it
// says the face the die shows now, after a face set and after each fill,
// and each change of it is told as the whole line replaced.
void TestAccessibility::dieLineStaysCurrent()
{
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    QAccessibleInterface* die = QAccessible::queryAccessibleInterface(dice);
    QAccessibleTextInterface* line = die->textInterface();
    QVERIFY2(line, "the die has no text for a screen reader to review");
    const int length = line->characterCount();
    auto reviewed = [&] { return line->text(0, length); };
    QCOMPARE(reviewed(), QStringLiteral("Die showing 4"));
    QCOMPARE(line->text(0, -1), reviewed());
    QCOMPARE(die->role(), QAccessible::Graphic);
    QString shown = reviewed();
    // The grids' captions tell of their own lines meanwhile.
    auto toldOnce = [&] {
        std::vector<TTextChange> told;
        std::copy_if(TextChanges.begin(), TextChanges.end(), std::back_inserter(told),
            [&](const TTextChange& change) { return change.Object == dice; });
        const bool once = told.size() == 1 && told[0].Removed == shown && told[0].Inserted == reviewed();
        shown = reviewed();
        TextChanges.clear();
        return once;
    };
    dice->SetValue(2);
    QCOMPARE(reviewed(), QStringLiteral("Die showing 2"));
    QVERIFY2(toldOnce(), "a face set was not told as the line replaced, once");
    // The same face again changes nothing, nor is it told.
    dice->SetValue(2);
    QVERIFY(TextChanges.empty());
    for (int fill = 1; fill <= 2; ++fill) {
        const int before = dice->Value();
        Fill();
        QVERIFY(dice->Value() != before);
        QCOMPARE(reviewed(), QStringLiteral("Die showing %1").arg(dice->Value()));
        QCOMPARE(reviewed(), die->text(QAccessible::Name));
        QCOMPARE(line->characterCount(), length);
        QVERIFY2(toldOnce(), qPrintable(QStringLiteral("fill %1 was not told as the line replaced, once").arg(fill)));
    }
    // Its characters lie side by side across the die, in order.
    const QRect area = die->rect();
    CheckCharactersAcross(line, area, area.bottomRight() + QPoint(1, 1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(line->characterRect(length), QRect());
}

// Under each language's locale every text of the program's own is the one
// its translation file gives, and the design's texts stay as they are.
void TestAccessibility::textsInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const int name = QAccessible::Name;
    const int description = QAccessible::Description;
    for (const QString& language : TTranslationFile::Languages()) {
        const TTranslationFile file(language);
        auto row = [&](const char* what) { return (language + u' ' + QLatin1String(what)).toUtf8(); };
        QTest::newRow(row("window").constData()) << language << "Form1" << name << "Varnikel v1.0 - 1998";
        QTest::newRow(row("fill button").constData()) << language << "Button1" << name << "Rastgele";
        QTest::newRow(row("fill button described").constData())
            << language << "Button1" << description << file.Text("TForm1", WayInText, PicksPerGrid).arg(GridCount);
        QTest::newRow(row("grid").constData()) << language << "Panel3" << name << file.Text("TForm1", "Grid %1").arg(3);
        QTest::newRow(row("number").constData()) << language << NumberButtons::Name(3, 17) << name
                                                 << file.Text("TSpeedButton", "Grid %1, number %2").arg(3).arg(17);
        QTest::newRow(row("die").constData())
            << language << "RxDice1" << name << file.Text("TRxDice", "Die showing %1").arg(4);
        QTest::newRow(row("logo").constData()) << language << "Image1" << name << file.Text("TForm1", "Varnikel logo");
        // Named by the line of text it shows.
        QTest::newRow(row("banner").constData())
            << language << "Image2" << name
            << file.Text("TForm1",
                   "Varnikel v1.0, a program for filling in coupons. Comments and suggestions to "
                   "destek@varnikel.example.");
    }
}

void TestAccessibility::textsInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, control);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    FForm.reset();
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    {
        const TLanguage translation;
        QLocale::setDefault(before);
        // English is the sources' own, and has no translation to find.
        QVERIFY2(translation.Translated() == (language != QLatin1String("en")),
            qPrintable(QStringLiteral("whether a translation for %1 is built in").arg(language)));
        QCOMPARE(translation.Name(), language);
        FForm = std::make_unique<TForm1>();
        QObject* object = control == QLatin1String("Form1") ? FForm.get() : FForm->findChild<QObject*>(control);
        QVERIFY2(object, qPrintable(control));
        QCOMPARE(QAccessible::queryAccessibleInterface(object)->text(QAccessible::Text(kind)), expected);
        FForm.reset();
    }
}

// Screen readers say ':' and ';' aloud at their usual punctuation level:
// no text of the program's has one, in any language.
void TestAccessibility::noTextReadsPunctuationOut_data()
{
    QTest::addColumn<QString>("text");
    for (const QString& language : TTranslationFile::Languages())
        for (const QString& text : TTranslationFile(language).AllTexts())
            QTest::newRow(qPrintable(language + u' ' + text)) << text;
}

void TestAccessibility::noTextReadsPunctuationOut()
{
    QFETCH(QString, text);
    QVERIFY(!text.contains(u':'));
    QVERIFY(!text.contains(u';'));
}

QTEST_MAIN(TestAccessibility)
#include "accessibility_test.moc"
