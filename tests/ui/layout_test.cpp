// The layout's own arithmetic: the number at a point is the one whose
// rectangle holds it, and every control lies inside the window without
// overlapping its neighbours. (Its figures are checked against the
// design's in form1_test.)

#include <QTest>
#include <set>
#include <utility>

#include "ui/layout.h"

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void numberAtFindsEveryPixelOfEveryButton();
    void numberAtFindsNothingBetweenOrOutside_data();
    void numberAtFindsNothingBetweenOrOutside();
    void controlsLieInsideTheWindowApart();
    void gridsTakeTheWidthTheLogoLeaves();
};

void TestLayout::numberAtFindsEveryPixelOfEveryButton()
{
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < Layout::ClientSize.height(); ++y)
        for (int x = 0; x < Layout::ClientSize.width(); ++x)
            if (const auto cell = Layout::NumberAt(QPoint(x, y))) {
                const QRect bounds = Layout::NumberRect(cell->Grid, cell->Number);
                QVERIFY2(bounds.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                found.emplace(cell->Grid, cell->Number);
            }
    QCOMPARE(int(found.size()), GridCount * NumbersPerGrid);
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            const QRect bounds = Layout::NumberRect(g, n);
            for (const QPoint& corner : {bounds.topLeft(), bounds.bottomRight()})
                QCOMPARE(Layout::NumberAt(corner), std::optional(Layout::TCell{g, n}));
        }
}

void TestLayout::numberAtFindsNothingBetweenOrOutside_data()
{
    QTest::addColumn<QPoint>("point");
    const QRect first = Layout::NumberRect(1, 1);
    const QRect last = Layout::NumberRect(GridCount, NumbersPerGrid);
    QTest::newRow("a grid's margin") << first.topLeft() - QPoint(1, 1);
    QTest::newRow("right of the last number") << last.topRight() + QPoint(1, 0);
    QTest::newRow("the logo's panel") << Layout::Panel9Rect.center();
    QTest::newRow("the fill button") << Layout::Button1Rect.center();
    QTest::newRow("left of the window") << QPoint(-1, first.top());
    QTest::newRow("above the window") << QPoint(first.left(), -1);
}

void TestLayout::numberAtFindsNothingBetweenOrOutside()
{
    QFETCH(QPoint, point);
    QCOMPARE(Layout::NumberAt(point), std::optional<Layout::TCell>());
}

void TestLayout::controlsLieInsideTheWindowApart()
{
    const QRect window(QPoint(0, 0), Layout::ClientSize);
    std::vector<std::pair<QString, QRect>> controls{{"Bevel1", Layout::Bevel1Rect}, {"Panel9", Layout::Panel9Rect},
        {"RxDice1", Layout::RxDice1Rect}, {"Button1", Layout::Button1Rect}};
    for (int g = 1; g <= GridCount; ++g)
        controls.emplace_back(QStringLiteral("Panel%1").arg(g), Layout::GridRect(g));
    for (const auto& [name, bounds] : controls)
        QVERIFY2(window.contains(bounds), qPrintable(name));
    for (auto a = controls.begin(); a != controls.end(); ++a)
        for (auto b = a + 1; b != controls.end(); ++b)
            QVERIFY2(!a->second.intersects(b->second), qPrintable(a->first + " overlaps " + b->first));
    QVERIFY(Layout::Bevel1Rect.contains(Layout::Image2Rect));
    QVERIFY(QRect(QPoint(0, 0), Layout::Panel9Rect.size()).contains(Layout::Image1Rect));
    for (int n = 1; n <= NumbersPerGrid; ++n)
        QVERIFY(QRect(QPoint(0, 0), Layout::GridRect(1).size()).contains(Layout::NumberRect(n)));
}

void TestLayout::gridsTakeTheWidthTheLogoLeaves()
{
    // Right of the grids is the logo's panel, to the window's edge; what it
    // has beyond its least width could not give every grid another column
    // of numbers (a sheet of another shape would otherwise show a bare
    // strip or a stretched panel beside narrow grids).
    QCOMPARE(Layout::Panel9Rect.right(), Layout::ClientSize.width() - 1);
    const int spare = Layout::Panel9Rect.width() - Layout::LogoPanelLeastWidth;
    QVERIFY(spare >= 0);
    if (Layout::NumbersPerRow < NumbersPerGrid)
        QVERIFY2(spare < Layout::GridColumns * Layout::NumberWidth, qPrintable(QString::number(spare)));
}

QTEST_MAIN(TestLayout)
#include "layout_test.moc"
