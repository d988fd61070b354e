#pragma once

#include <QColor>
#include <QString>
#include <QTest>
#include <QWidget>
#include <vector>

#include "logic/couponsheet.h"
#include "ui/panel.h"
#include "ui/speedbutton.h"

// Finding, clicking and reading the window's number buttons in Qt tests.
// The buttons are found by their names (SpeedButton1 is number 1 of grid 1,
// the numbers of each grid following on), clicked where a user would,
// through their panel, and read by how they look.
namespace NumberButtons {

inline const QColor MarkedColour(255, 0, 0);
inline const QColor UnmarkedColour(0, 0, 0);

inline QString Name(int grid, int number)
{
    return QStringLiteral("SpeedButton%1").arg(NumbersPerGrid * (grid - 1) + number);
}

// Number `number` of grid `grid` on `window`; fails the test when missing.
inline TSpeedButton* Find(const QWidget& window, int grid, int number)
{
    auto* button = window.findChild<TSpeedButton*>(Name(grid, number));
    if (!button)
        qFatal("no %s on the window", qPrintable(Name(grid, number)));
    return button;
}

inline void Click(TSpeedButton* button)
{
    QTest::mouseClick(button->Panel(), Qt::LeftButton, {}, button->BoundsRect().center());
}

inline void Click(const QWidget& window, int grid, int number)
{
    Click(Find(window, grid, number));
}

// Whether it shows just one of the two looks, marked or unmarked.
inline bool LooksSettled(const TSpeedButton* button)
{
    return button->Down() ? button->CaptionColor() == MarkedColour
                          : button->CaptionColor() == UnmarkedColour && !button->LooksPressed();
}

// The numbers of `grid` that show marked, in order.
inline std::vector<int> Marked(const QWidget& window, int grid)
{
    std::vector<int> marked;
    for (int n = 1; n <= NumbersPerGrid; ++n)
        if (Find(window, grid, n)->Down())
            marked.push_back(n);
    return marked;
}

// How many buttons of the whole window show marked.
inline int MarkedCount(const QWidget& window)
{
    int marked = 0;
    for (const auto* button : window.findChildren<TSpeedButton*>())
        marked += button->Down() ? 1 : 0;
    return marked;
}

} // namespace NumberButtons
