#pragma once

#include <QPushButton>

// A push button that, while it has the focus, clicks on Return and on the
// keypad's Enter as well as on Space.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);
};
