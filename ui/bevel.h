#pragma once

#include <QWidget>

// A lowered rectangular frame, one etched line around the widget's edge;
// what lies inside shows through.
class TBevel : public QWidget {
    Q_OBJECT

public:
    explicit TBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
