// A long seeded stream of random events played at the real window, checked
// after every event against a model of the sheet written here from the
// rules alone: clicks on numbers, fills by mouse and by key, clicks on the
// die, and presses that are dragged off their button.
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

#include "ui/form1.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

// The sheet as the rules say it must be.
struct TModel {
    std::array<std::array<bool, 50>, 9> Marked{};
    std::array<int, 9> Counts{};

    void Toggle(int g, int n)
    {
        if (Marked[g][n]) {
            Marked[g][n] = false;
            --Counts[g];
        } else if (Counts[g] < 6) {
            Marked[g][n] = true;
            ++Counts[g];
        }
    }
};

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

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* button1 = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* dice = form.findChild<TRxDice*>(QStringLiteral("RxDice1"));
    QTRY_VERIFY(button1->hasFocus());
    std::array<std::array<TSpeedButton*, 50>, 9> numbers{};
    for (int g = 1; g <= 8; ++g)
        for (int n = 1; n <= 49; ++n)
            numbers[g][n] = form.findChild<TSpeedButton*>(QStringLiteral("SpeedButton%1").arg(49 * (g - 1) + n));

    TModel model;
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
        const int g = 1 + int(random.bounded(8));
        const int n = 1 + int(random.bounded(49));
        bool filled = false;
        switch (event) {
        case TEvent::Number:
            QTest::mouseClick(numbers[g][n]->Panel(), Qt::LeftButton, {}, numbers[g][n]->BoundsRect().center());
            model.Toggle(g, n);
            break;
        case TEvent::Drag: {
            // Pressed on one number, released on another: nothing is clicked.
            const int other = n == 49 ? 1 : n + 1;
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
            // Long enough for a pending turn of the die to land.
            QTest::qWait(dice->Interval() + 30);
            QTRY_VERIFY2(!dice->Rolling(), where("the die kept rolling").constData());
            break;
        }

        if (filled) {
            // The numbers are the draw's; what the rules fix is the shape.
            for (int h = 1; h <= 8; ++h) {
                model.Counts[h] = 0;
                for (int k = 1; k <= 49; ++k) {
                    model.Marked[h][k] = numbers[h][k]->Down();
                    model.Counts[h] += model.Marked[h][k] ? 1 : 0;
                }
                QVERIFY2(model.Counts[h] == 6,
                    where(QStringLiteral("grid %1 holds %2 after a fill").arg(h).arg(model.Counts[h])).constData());
            }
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

        for (int h = 1; h <= 8; ++h) {
            QVERIFY2(form.Sheet().Count(h) == model.Counts[h] && model.Counts[h] <= 6,
                where(QStringLiteral("grid %1 counts %2, expected %3")
                          .arg(h)
                          .arg(form.Sheet().Count(h))
                          .arg(model.Counts[h]))
                    .constData());
            for (int k = 1; k <= 49; ++k) {
                const TSpeedButton* button = numbers[h][k];
                const bool marked = model.Marked[h][k];
                if (button->Down() != marked || button->LooksPressed() != marked
                    || button->CaptionColor() != (marked ? QColor(255, 0, 0) : QColor(0, 0, 0))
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
