#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "ui/rxdice.h"

class TestRxDice : public QObject {
    Q_OBJECT

private slots:
    void startsStillOnTheFaceItIsGiven();
    void valueOutsideOneToSixIsIgnored();
    void shortRollEndsWithOneTurn();
    void longRollTurnsEveryTickThenOnceMore();
    void everyTurnShowsAnotherFace();
    void autoSizeIsFacePlusMargin();
    void focusFrameOnlyWithShowFocus();
};

void TestRxDice::startsStillOnTheFaceItIsGiven()
{
    TRxDice dice;
    dice.SetValue(4);
    QSignalSpy turns(&dice, &TRxDice::Change);
    // Only its timer turns the die, and it has none running.
    QVERIFY(!dice.Rolling());
    QCoreApplication::processEvents();
    QCOMPARE(dice.Value(), 4);
    QCOMPARE(turns.count(), 0);
}

void TestRxDice::valueOutsideOneToSixIsIgnored()
{
    TRxDice dice;
    dice.SetValue(3);
    for (int value : {0, 7, -1})
        dice.SetValue(value);
    QCOMPARE(dice.Value(), 3);
}

void TestRxDice::shortRollEndsWithOneTurn()
{
    TRxDice dice;
    dice.SetInterval(20);
    dice.SetValue(4);
    QSignalSpy turns(&dice, &TRxDice::Change);
    dice.SetRotate(true);
    dice.SetRotate(false);
    QCOMPARE(turns.count(), 0);
    QTRY_COMPARE(turns.count(), 1);
    QVERIFY(!dice.Rolling());
    QCoreApplication::processEvents();
    QCOMPARE(turns.count(), 1);
    QVERIFY(dice.Value() != 4);
}

void TestRxDice::longRollTurnsEveryTickThenOnceMore()
{
    TRxDice dice;
    dice.SetInterval(10);
    QSignalSpy turns(&dice, &TRxDice::Change);
    dice.SetRotate(true);
    QTRY_VERIFY(turns.count() >= 3);
    dice.SetRotate(false);
    const auto before = turns.count();
    QTRY_VERIFY(!dice.Rolling());
    QVERIFY(turns.count() <= before + 1);
    const auto settled = turns.count();
    QCoreApplication::processEvents();
    QCOMPARE(turns.count(), settled);
}

void TestRxDice::everyTurnShowsAnotherFace()
{
    TRxDice dice;
    dice.SetInterval(2);
    QSignalSpy turns(&dice, &TRxDice::Change);
    int shown = dice.Value();
    QList<int> faces;
    dice.SetRotate(true);
    QTRY_VERIFY_WITH_TIMEOUT(turns.count() >= 100, 10000);
    dice.SetRotate(false);
    QTRY_VERIFY(!dice.Rolling());
    for (const auto& turn : turns) {
        const int face = turn.at(0).toInt();
        QVERIFY2(face >= 1 && face <= 6, qPrintable(QString::number(face)));
        QVERIFY2(face != shown, qPrintable(QStringLiteral("stayed on %1").arg(face)));
        shown = face;
        faces.append(face);
    }
    // Every face is reached, so none is left out of the throw; a fair die
    // misses one in 100 turns with a chance below 1e-8.
    for (int face = 1; face <= 6; ++face)
        QVERIFY2(faces.contains(face), qPrintable(QString::number(face)));
}

void TestRxDice::autoSizeIsFacePlusMargin()
{
    TRxDice dice;
    dice.SetAutoSize(true);
    QCOMPARE(dice.size(), QSize(66, 66));
}

// The program's die never takes the focus; a die that does draws the
// style's focus frame while it has it, unless ShowFocus is off.
void TestRxDice::focusFrameOnlyWithShowFocus()
{
    QWidget window;
    TRxDice dice(&window);
    dice.SetAutoSize(true);
    dice.setFocusPolicy(Qt::StrongFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QImage unfocused = dice.grab().toImage();
    // By the keyboard, as styles show a focus frame for that alone.
    QTest::keyClick(&window, Qt::Key_Tab);
    QTRY_VERIFY(dice.hasFocus());
    QVERIFY(dice.ShowFocus());
    QVERIFY(dice.grab().toImage() != unfocused);
    dice.SetShowFocus(false);
    QCOMPARE(dice.grab().toImage(), unfocused);
}

QTEST_MAIN(TestRxDice)
#include "rxdice_test.moc"
