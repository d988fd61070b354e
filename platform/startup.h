#pragma once

#include <QApplication>
#include <QString>
#include <optional>

class QWidget;

// The program's start, in the order it must happen: the machine's limits
// raised, the process readied, the limits checked and the desktop's scale
// given to Qt before the application object exists, the application made
// where no desktop ends it in one line, the screen checked, then the
// classic look. `main` makes
// one, then its window, then runs the loop.
class TStartUp {
public:
    TStartUp(int argc, char* argv[]);
    TStartUp(const TStartUp&) = delete;
    TStartUp& operator=(const TStartUp&) = delete;

    // Why the program cannot start here, as one line; empty when it can.
    [[nodiscard]] const QString& Problem() const { return FProblem; }
    // Says the problem on standard error; the status to end with.
    [[nodiscard]] int Refuse() const;
    // Shows the window, kept as it was made, until the event loop ends.
    [[nodiscard]] int Run(QWidget& window) const;
    // The status to end with once the window is gone (EndApplication).
    [[nodiscard]] int End(int status) const;

private:
    // Qt is shown the program's name alone, so that none of its own
    // options (-geometry, -platform, ...) apply.
    char FName[9] = "varnikel";
    int FArgc = 1;
    char* FArgv[2] = {FName, nullptr};
    QString FProblem;
    std::optional<QApplication> FApplication;
};
