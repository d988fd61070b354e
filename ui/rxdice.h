#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "logic/randomsource.h"

// A six-sided die that shows one face as a 64 x 64 picture with a one-pixel
// margin. While Rotate is on it turns to a new face on every tick of its own
// timer, Interval milliseconds apart. Switching Rotate off lets a pending
// tick land: the die turns once more at that tick and then stands still, so
// a roll shorter than one interval still ends on a freshly thrown face.
class TRxDice : public QWidget {
    Q_OBJECT

public:
    static constexpr int FaceSize = 64;
    static constexpr int Margin = 1;

    explicit TRxDice(QWidget* parent = nullptr);

    // The face shown, 1..6; other values are ignored.
    [[nodiscard]] int Value() const { return FValue; }
    void SetValue(int value);

    [[nodiscard]] bool Rotate() const { return FRotate; }
    void SetRotate(bool rotate);

    // Whether a focus frame is drawn while the die has the focus.
    [[nodiscard]] bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool show);

    // When on, the die keeps the size of a face plus its margin.
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    // Milliseconds between turns while rolling, at least 1.
    [[nodiscard]] int Interval() const { return FTimer.interval(); }
    void SetInterval(int milliseconds);

    // Whether a turn is still to come.
    [[nodiscard]] bool Rolling() const { return FTimer.isActive(); }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    // The face shown has changed to `value`.
    void Change(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Tick();

    int FValue = 1;
    bool FRotate = false;
    bool FShowFocus = true;
    bool FAutoSize = false;
    QTimer FTimer;
    std::unique_ptr<TRandomSource> FSource;
    std::array<QPixmap, 6> FFaces;
};
