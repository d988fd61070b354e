#include "ui/button.h"

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // QPushButton answers Return and Enter only as an auto-default button,
    // which outside a dialog it is not unless told.
    setAutoDefault(true);
    setFocusPolicy(Qt::StrongFocus);
}
