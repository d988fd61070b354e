#include "ui/form1.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <utility>

#include "ui/bevel.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/news.h"
#include "ui/panel.h"
#include "ui/png.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

const QColor SelectedColor(255, 0, 0);
const QColor UnselectedColor(0, 0, 0);

// A fill that begins this soon after the last is one of fills in a row,
// whose news waits this long after its die lands: about what Orca takes to
// read a fill's changes on a quiet machine, twice over.
constexpr int FillsInARowMs = 1500;
constexpr int RunNewsDelayMs = 1500;

// The pictures as they were drawn; a changed picture is a damaged install.
constexpr TForm1::TPictureCheck LogoCheck{
    "Image1", ":/pictures/logo.ppm", "cce950a3ab080ae78605cdd503776d67a252ca4d181ad5c076afd9320abc3bda"};
constexpr TForm1::TPictureCheck BannerCheck{
    "Image2", ":/pictures/banner.ppm", "7721a63efe20b0eaccad716e8ee2642ba9e09a9e71e557140fead912529cd873"};

QPalette ClassicPalette()
{
    QPalette palette(QColor(192, 192, 192));
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    return palette;
}

// A control made with `args`, named and placed as the layout says.
template <class T, class... Args> T* Place(const QString& name, const QRect& geometry, Args&&... args)
{
    auto* control = new T(std::forward<Args>(args)...);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

// The program's icon for title bars, task bars and window switchers that
// read it from the window, decoded as the pictures are.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* size : {"48", "64"}) {
        const QPixmap pixmap = DecodePng(ReadFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size))));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

QString NumberCaption(int number)
{
    // One blank after a single digit, two after two digits.
    return QString::number(number) + (number < 10 ? QStringLiteral(" ") : QStringLiteral("  "));
}

} // namespace

int CaptionNumber(const QString& caption)
{
    // Read by hand: the fill reads every caption at once.
    qsizetype end = caption.size();
    while (end > 0 && caption[end - 1] == u' ')
        --end;
    if (end == 0 || end > 9)
        return 0;
    int number = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = caption[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c - u'0');
    }
    return number;
}

TForm1::TForm1(std::unique_ptr<TRandomSource> source, QWidget* parent)
    : QWidget(parent,
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FSheet(std::move(source))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varnikel v1.0 - 1998"));
    setFixedSize(Layout::ClientSize);
    setPalette(ClassicPalette());
    setAutoFillBackground(true);
    setFont(SansSerifFont(11));
    CreateControls();
    FCreated = FormCreate();
    CentreOnScreen();
    Button1->setFocus();
}

void TForm1::CreateControls()
{
    Bevel1 = Place<TBevel>("Bevel1", Layout::Bevel1Rect, this);

    Image2 = Place<TImage>("Image2", Layout::Image2Rect, this);
    // A picture of a line of text is named by that text: what screen readers
    // say of a picture wherever they meet it, where its description is read
    // by few.
    Image2->setAccessibleName(
        tr("Varnikel v1.0, a program for filling in coupons. Comments and suggestions to destek@varnikel.example."));

    Panel9 = Place<TPanel>("Panel9", Layout::Panel9Rect, this);

    Image1 = Place<TImage>("Image1", Layout::Image1Rect, Panel9);
    Image1->setAccessibleName(tr("Varnikel logo"));

    const QFont numberFont = SerifFont(11);
    // Made once, each shared by its eight buttons.
    QStringList captions;
    captions.reserve(NumbersPerGrid);
    for (int k = 1; k <= NumbersPerGrid; ++k)
        captions.append(NumberCaption(k));
    // "SpeedButton" and the button's number, written in place: building it
    // as a QString took more than making the button.
    char name[] = "SpeedButton000";
    constexpr std::size_t prefix = sizeof("SpeedButton") - 1;
    for (int g = 1; g <= GridCount; ++g) {
        auto* panel = Place<TPanel>(QStringLiteral("Panel%1").arg(g), Layout::GridRect(g), this);
        panel->SetTag(g);
        if (!FGridPanels.empty())
            panel->ShareFaces(*FGridPanels.front());
        // Short, as a screen reader says it on entering the grid; what it
        // holds is in its caption, one step away.
        panel->setAccessibleName(tr("Grid %1").arg(g));
        FGridPanels.push_back(panel);
        // One connection for the grid's 49 buttons.
        connect(panel, &TPanel::ButtonClicked, this, &TForm1::SpeedButton1Click);
        // The longest a caption gets: the grid full of its highest numbers,
        // or none marked.
        QStringList highest;
        for (int n = NumbersPerGrid - PicksPerGrid + 1; n <= NumbersPerGrid; ++n)
            highest.append(QString::number(n));
        panel->Caption()->SetRoom(
            int(std::max(MarksCaption(g, highest).size(), MarksCaption(g, QStringList()).size())));
        for (int k = 1; k <= NumbersPerGrid; ++k) {
            auto* button = new TSpeedButton(panel, Layout::NumberRect(k));
            const auto written = std::to_chars(name + prefix, std::end(name), NumbersPerGrid * (g - 1) + k);
            button->setObjectName(QLatin1StringView(name, written.ptr));
            button->SetTag(g);
            button->SetCaption(captions[k - 1]);
            button->SetFont(numberFont);
            button->SetCaptionColor(UnselectedColor);
            FNumberButtons.push_back(button);
        }
        ShowMarks(panel);
    }

    RxDice1 = Place<TRxDice>("RxDice1", Layout::RxDice1Rect, this);
    RxDice1->SetValue(4);
    RxDice1->SetRotate(false);
    RxDice1->SetShowFocus(false);
    RxDice1->SetAutoSize(true);
    RxDice1->SetInterval(60);

    Button1 = Place<TButton>("Button1", Layout::Button1Rect, QStringLiteral("Rastgele"), this);
    Button1->setFont(SansSerifFont(24));
    // Heard first, as the focus starts here and stays: also the way to the
    // numbers, which take no focus.
    const QString wayIn = tr("Fills every grid with %n random numbers. The numbers are check boxes in %1 grids, "
                             "reached with the screen reader's review keys.",
        nullptr, PicksPerGrid);
    Button1->setAccessibleDescription(wayIn.arg(GridCount));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(RxDice1, &TRxDice::Change, this, &TForm1::RxDice1Change);
    FRunNews.setSingleShot(true);
    FRunNews.setInterval(RunNewsDelayMs);
    connect(&FRunNews, &QTimer::timeout, this, &TForm1::TellFill);

    FNews = new TNews(this);
    FNews->setObjectName(QStringLiteral("News"));
    connect(FNews, &TNews::Told, this, &TForm1::NewsTold);
}

// BLAKE2b: Qt's SHA-256 takes eight times as long over the same bytes, as
// long as decoding a picture.
QByteArray TForm1::PictureDigest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Blake2b_256).toHex();
}

bool TForm1::PictureIntact(const QByteArray& data, const TPictureCheck& check)
{
    return PictureDigest(data) == check.Digest;
}

bool TForm1::FormCreate()
{
    bool intact = true;
    for (const auto& [check, image] : {std::pair{LogoCheck, Image1}, std::pair{BannerCheck, Image2}}) {
        const QByteArray data = ReadFile(QString::fromLatin1(check.Resource));
        const QPixmap picture = PictureIntact(data, check) ? DecodePpm(data) : QPixmap();
        if (picture.isNull()) {
            std::fprintf(
                stderr, "varnikel: the picture of %s (%s) is damaged or missing\n", check.Control, check.Resource);
            intact = false;
            continue;
        }
        image->SetPicture(picture);
    }
    return intact;
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The icon is for title bars and task bars, which can wait: decoded
    // once the first frame has reached the screen.
    if (!std::exchange(FIconAsked, true))
        QMetaObject::invokeMethod(this, [this] { setWindowIcon(ProgramIcon()); }, Qt::QueuedConnection);
}

void TForm1::CentreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect client(QPoint(0, 0), size());
    client.moveCenter(available.center());
    if (available.contains(client)) {
        setGeometry(client);
        return;
    }
    // Too big for the screen: the frame's corner, title bar and close box
    // stay on it, on each side that does not fit, and the rest runs off.
    move(client.width() <= available.width() ? client.left() : available.left(),
        client.height() <= available.height() ? client.top() : available.top());
}

void TForm1::ShowLook(TSpeedButton* button, bool selected)
{
    button->SetDown(selected);
    button->SetCaptionColor(selected ? SelectedColor : UnselectedColor);
}

void TForm1::ShowState(TSpeedButton* button)
{
    ShowLook(button, FSheet.IsSelected(button->Tag(), CaptionNumber(button->Caption())));
}

void TForm1::ShowMarks(TPanel* panel)
{
    const int grid = panel->Tag();
    QStringList marked;
    for (int n = 1; n <= NumbersPerGrid; ++n)
        if (FSheet.IsSelected(grid, n))
            marked.append(QString::number(n));
    panel->SetCaption(MarksCaption(grid, marked));
}

QString TForm1::MarksCaption(int grid, const QStringList& marked)
{
    // Said by screen readers, which read ':' and ';' out: commas only.
    return marked.isEmpty() ? tr("Grid %1, none marked").arg(grid)
                            : tr("Grid %1, marked %2").arg(grid).arg(marked.join(QStringLiteral(", ")));
}

// Each news says first what happened to which number: a screen reader cuts
// a news short when the next one comes. It waits for the next click: Orca 43
// cuts what it is saying at every press, and Orca 48's mouse review, reading
// the number the pointer has just reached, the news of a click there; what
// comes after the last of quick clicks, and after the reader's own words for
// the pointer's move, is heard, each outcome in it once.
void TForm1::SpeedButton1Click(TSpeedButton* button)
{
    if (!button)
        return;
    // What came after a run of fills is the news now.
    FRunNews.stop();
    const int grid = button->Tag();
    const int number = CaptionNumber(button->Caption());
    switch (FSheet.Toggle(grid, number)) {
    case TToggleResult::trSelected:
        ShowLook(button, true);
        ShowMarks(button->Panel());
        FNews->Hold(tr("%2 marked, grid %1.").arg(grid).arg(number));
        break;
    case TToggleResult::trDeselected:
        ShowLook(button, false);
        ShowMarks(button->Panel());
        FNews->Hold(tr("%2 unmarked, grid %1.").arg(grid).arg(number));
        break;
    case TToggleResult::trRefused:
        // The press already let the button up again; it stays as it was.
        FNews->Hold(
            tr("%2 not marked, grid %1 already holds %n numbers.", nullptr, PicksPerGrid).arg(grid).arg(number));
        break;
    }
}

void TForm1::Button1Click()
{
    FFillsInARow = FSinceFill.isValid() && FSinceFill.elapsed() < FillsInARowMs;
    FSinceFill.start();
    RxDice1->SetRotate(true);
    FSheet.FillRandom();
    // Every grid changes: one repaint of each panel's buttons.
    for (TPanel* panel : FGridPanels)
        panel->HoldButtonRepaints(true);
    for (TSpeedButton* button : FNumberButtons)
        ShowState(button);
    for (TPanel* panel : FGridPanels)
        panel->HoldButtonRepaints(false);
    RxDice1->SetRotate(false);
    for (TPanel* panel : FGridPanels)
        ShowMarks(panel);
    // The die turns once more at its next tick; the news waits for the face
    // it lands on. Short, as a screen reader speaks it in full: the numbers
    // are heard grid by grid, from the grids' names.
    FFillToTell = true;
}

void TForm1::RxDice1Change(int)
{
    if (!std::exchange(FFillToTell, false))
        return;
    // Each fill brings a screen reader some hundred changes, and one that
    // is still reading them drops news that comes meanwhile (Orca 43 does
    // while more than 50 wait): the news of fills in a row waits until the
    // last one's has had time to be read, and tells of that one.
    if (FFillsInARow)
        FRunNews.start();
    else
        TellFill();
}

void TForm1::TellFill()
{
    FRunNews.stop();
    FNews->Tell(
        tr("Every grid filled with %n random numbers, the die shows %1.", nullptr, PicksPerGrid).arg(RxDice1->Value()));
}
