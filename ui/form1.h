#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "logic/couponsheet.h"

class TBevel;
class TButton;
class TImage;
class TNews;
class TPanel;
class TRxDice;
class TSpeedButton;

// The program's one window: the grids of number buttons that show the
// coupon sheet, the "Rastgele" button that fills it at random, a die that
// rolls on every fill, the logo and the banner. It owns the sheet and is its
// only user; the buttons only show it.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Creates every control and runs FormCreate. Check Created() before
    // showing the window. The fills draw from `source`, or from the
    // program's default source when it is null.
    explicit TForm1(std::unique_ptr<TRandomSource> source = nullptr, QWidget* parent = nullptr);

    // False when FormCreate found a picture damaged: the window must not be
    // shown and the program should end with a failure status.
    [[nodiscard]] bool Created() const { return FCreated; }

    [[nodiscard]] const TCouponSheet& Sheet() const { return FSheet; }

    struct TPictureCheck {
        const char* Control;  // the control that shows the picture
        const char* Resource; // where the picture is embedded
        const char* Digest;   // PictureDigest of the untouched file
    };
    // The picture's BLAKE2b-256 digest in hex, as `b2sum -l 256` gives it.
    [[nodiscard]] static QByteArray PictureDigest(const QByteArray& data);
    // Whether `data` is the picture `check` describes.
    [[nodiscard]] static bool PictureIntact(const QByteArray& data, const TPictureCheck& check);

public slots:
    // Serves every number button, telling them apart by the Tag (the grid)
    // and caption (the number) of `button`, the one clicked, never by which
    // button it is.
    void SpeedButton1Click(TSpeedButton* button);
    // The random fill: the die rolls around it and every button is brought
    // to the new sheet, all without giving the event loop a turn.
    void Button1Click();
    // Tells of a fill once the die has landed.
    void RxDice1Change(int value);

signals:
    // What a click or a fill did, as screen readers were just told it.
    void NewsTold(const QString& news);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Confirms that both pictures are the ones the program was built with,
    // shows them, and says on standard error, one line each, which are not.
    bool FormCreate();
    void CreateControls();
    // Places the window's client area in the middle of its screen; on a
    // screen too small for it, keeps its title bar on the screen.
    void CentreOnScreen();
    // Selected: pressed in with a red caption; otherwise raised and black.
    static void ShowLook(TSpeedButton* button, bool selected);
    // The look of the sheet's state for the button's grid and number.
    void ShowState(TSpeedButton* button);
    // Captions the grid with the numbers it holds marked, in order, for
    // screen readers.
    void ShowMarks(TPanel* panel);
    // What a caption says of `grid` holding `marked`.
    static QString MarksCaption(int grid, const QStringList& marked);

    // Tells of the fill that put the die on its face now.
    void TellFill();

    TCouponSheet FSheet;
    bool FCreated = false;
    bool FIconAsked = false;   // the window icon is on its way
    bool FFillToTell = false;  // a fill whose news waits for the die
    bool FFillsInARow = false; // the fill followed another one closely
    QElapsedTimer FSinceFill;  // since the last fill began
    QTimer FRunNews;           // the news of the last of fills in a row

    TBevel* Bevel1 = nullptr;
    TImage* Image2 = nullptr;
    TPanel* Panel9 = nullptr;
    TImage* Image1 = nullptr;
    std::vector<TPanel*> FGridPanels;          // Panel1 .. Panel8
    std::vector<TSpeedButton*> FNumberButtons; // SpeedButton1, SpeedButton2, ... in grid order
    TRxDice* RxDice1 = nullptr;
    TButton* Button1 = nullptr;
    TNews* FNews = nullptr; // what a click or a fill did, for screen readers
};

// The number a number button's caption names: the caption read as a decimal
// integer once its trailing blanks are removed; 0 when that is not a number.
[[nodiscard]] int CaptionNumber(const QString& caption);
