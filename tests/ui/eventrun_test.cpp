// A long seeded stream of random events played at the real window, checked
// after every event against the rules model: clicks on numbers, fills by
// mouse and by key, clicks on the die, and presses that are dragged off
// their button. The fills draw from a source seeded from the same seed, and
// the model replays every fill on the very draws it was given.
//
//   VARNIKEL_EVENTS   how many events (default 6000)
//   VARNIKEL_SEED     the stream's seed (default: a fresh one, printed)
//
// A failure names the seed and the event, so the run can be replayed.

#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "support/numberbuttons.h"
#include "support/scriptedsource.h"
#include "support/sheetmodel.h"
#include "ui/form1.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

enum class TEvent { Number, Drag, Button1Click, Return, Enter, Space, Die, Wait };

// How often each event comes, in hundredths.
constexpr std::array<std::pair<TEvent, int>, 8> Weights{{
    {TEvent::Number, 70},
    {TEvent::Drag, 3},
    {TEvent::Button1Click, 6},
    {TEvent::Return, 4},
    {TEvent::Enter, 4},
    {TEvent::Space, 4},
    {TEvent::Die, 7},
    {TEvent::Wait, 2},
}};

TEvent Pick(QRandomGenerator& random)
{
    int roll = int(random.bounded(100));
    for (const auto& [event, weight] : Weights) {
        if (roll < weight)
            return event;
        roll -= weight;
    }
    return TEvent::Wait;
}

} // namespace

class TestEventRun : public QObject {
    Q_OBJECT

private slots:
    void randomEventsKeepWindowAndSheetTrue();
};

void TestEventRun::randomEventsKeepWindowAndSheetTrue()
{
    const int events
        = qEnvironmentVariableIsSet("VARNIKEL_EVENTS") ? qEnvironmentVariableIntValue("VARNIKEL_EVENTS") : 6000;
    const quint32 seed = qEnvironmentVariableIsSet("VARNIKEL_SEED")
        ? quint32(qEnvironmentVariableIntValue("VARNIKEL_SEED"))
        : QRandomGenerator::global()->generate();
    qInfo("event run: %d events, VARNIKEL_SEED=%u", events, seed);
    QRandomGenerator random(seed);

    auto draws = std::make_shared<TSourceLog>();
    TForm1 form(std::make_unique<TSeededSource>(seed, draws));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* button1 = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* dice = form.findChild<TRxDice*>(QStringLiteral("RxDice1"));
    QTRY_VERIFY(button1->hasFocus());
    std::array<std::array<TSpeedButton*, NumbersPerGrid + 1>, GridCount + 1> numbers{};
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n)
            numbers[g][n] = NumberButtons::Find(form, g, n);

    TSheetModel model;
    // Fills (0) and turns of the die (the face shown) in the order they
    // happen: one event can hold both, a late turn for an earlier fill
    // landing before or after a new fill.
    std::vector<int> happened;
    connect(button1, &QPushButton::clicked, this, [&] { happened.push_back(0); });
    connect(dice, &TRxDice::Change, this, [&](int face) { happened.push_back(face); });
    bool turnOwed = false; // a fill has happened since the die last turned
    int index = 0;
    auto where = [&](const QString& what) {
        return QStringLiteral("VARNIKEL_SEED=%1 event %2: %3").arg(seed).arg(index).arg(what).toLocal8Bit();
    };

    for (; index < events; ++index) {
        const TEvent event = Pick(random);
        const int g = 1 + int(random.bounded(GridCount));
        const int n = 1 + int(random.bounded(NumbersPerGrid));
        bool filled = false;
        draws->Draws.clear();
        switch (event) {
        case TEvent::Number:
            NumberButtons::Click(numbers[g][n]);
            model.Toggle(g, n);
            break;
        case TEvent::Drag: {
            // Pressed on one number, released on another: nothing is clicked.
            const int other = n == NumbersPerGrid ? 1 : n + 1;
            TPanel* panel = numbers[g][n]->Panel();
            QTest::mousePress(panel, Qt::LeftButton, {}, numbers[g][n]->BoundsRect().center());
            QTest::mouseMove(panel, numbers[g][other]->BoundsRect().center());
            QTest::mouseRelease(panel, Qt::LeftButton, {}, numbers[g][other]->BoundsRect().center());
            break;
        }
        case TEvent::Button1Click:
            QTest::mouseClick(button1, Qt::LeftButton);
            filled = true;
            break;
        case TEvent::Return:
            QTest::keyClick(form.windowHandle(), Qt::Key_Return);
            filled = true;
            break;
        case TEvent::Enter:
            QTest::keyClick(form.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
            filled = true;
            break;
        case TEvent::Space:
            QTest::keyClick(form.windowHandle(), Qt::Key_Space);
            filled = true;
            break;
        case TEvent::Die:
            QTest::mouseClick(dice, Qt::LeftButton);
            break;
        case TEvent::Wait:
            // Until a pending turn of the die has landed.
            QTRY_VERIFY2(!dice->Rolling(), where("the die kept rolling").constData());
            break;
        }

        if (filled) {
            // The fill replayed on the draws it took, every one of them.
            QVERIFY2(model.Fill(draws->Draws) == draws->Draws.size(),
                where(QStringLiteral("the fill took %1 draws, not what the rules take").arg(draws->Draws.size()))
                    .constData());
        } else {
            QVERIFY2(draws->Draws.empty(), where("something drew numbers without a fill").constData());
        }
        QVERIFY2(std::count(happened.begin(), happened.end(), 0) == (filled ? 1 : 0),
            where("a fill did not go through Button1's click, or happened unasked").constData());
        for (int face : happened) {
            if (face == 0) {
                turnOwed = true;
                continue;
            }
            QVERIFY2(turnOwed, where(QStringLiteral("the die turned to %1 without a fill").arg(face)).constData());
            turnOwed = false;
        }
        happened.clear();
        if (event == TEvent::Wait)
            QVERIFY2(!turnOwed, where("a fill's turn of the die did not land").constData());

        for (int h = 1; h <= GridCount; ++h) {
            QVERIFY2(form.Sheet().Count(h) == model.Counts[h] && model.Counts[h] <= PicksPerGrid,
                where(QStringLiteral("grid %1 counts %2, expected %3")
                          .arg(h)
                          .arg(form.Sheet().Count(h))
                          .arg(model.Counts[h]))
                    .constData());
            for (int k = 1; k <= NumbersPerGrid; ++k) {
                const TSpeedButton* button = numbers[h][k];
                const bool marked = model.Marked[h][k];
                if (button->Down() != marked || !NumberButtons::LooksSettled(button)
                    || form.Sheet().IsSelected(h, k) != marked)
                    QFAIL(where(
                        QStringLiteral("%1 does not show %2").arg(button->objectName(), marked ? "marked" : "unmarked"))
                            .constData());
            }
        }
    }
    // Whatever fill came last still leaves its one turn.
    if (turnOwed)
        QTRY_VERIFY2(!happened.empty(), where("the last fill left the die unturned").constData());
}

QTEST_MAIN(TestEventRun)
#include "eventrun_test.moc"
