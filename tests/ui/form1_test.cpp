/*
 * Drives a real TForm1 window with simulated mouse, key and system events, then compares what its
 * controls show with what its sheet holds. init builds a new form around a scripted number source
 * before each test row and cleanup destroys it, so no mark or die value carries over. Tests reach
 * number buttons by grid and number through NumberButtons, send mouse events to the panel that
 * holds them, and read the outcome from the buttons' looks and from Sheet(). The log in FDraws is
 * shared with the source, which lets a test see what the form drew after the source has moved into
 * it. Fills end in a turn of the die on a timer, so the die tests must let the event loop run.
 */
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "support/numberbuttons.h"
#include "support/scriptedsource.h"
#include "support/sheetmodel.h"
#include "ui/bevel.h"
#include "ui/button.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

// The two caption colours the tests expect: Red on a selected number, Black on one that is not.
const QColor Red = NumberButtons::MarkedColour;
const QColor Black = NumberButtons::UnmarkedColour;

// Gives a failure message something to print even for a null object, and lets controls() compare a
// parent by name without first testing for one.
QString Where(const QObject* object)
{
    return object ? object->objectName() : QStringLiteral("(none)");
}

} // namespace

// Qt Test runs the private slots as tests, apart from init and cleanup, which it runs around every
// data row, and the _data slots, which supply the rows. The helpers further down are plain private
// methods so that they are not taken for tests.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowSettings();
    void creationOrder();
    void picturesChecked();
    void captionNumber_data();
    void captionNumber();
    void captionsFitTheirButtons();
    void facesDrawAtTheirSizes_data();
    void facesDrawAtTheirSizes();

    void clickMarksAndUnmarks();
    void seventhPickSpringsBack();
    void releaseElsewhereCancels();
    void lostReleaseLetsUp_data();
    void lostReleaseLetsUp();
    void echoOfAClickClicksNothing_data();
    void echoOfAClickClicksNothing();
    void handlerReadsTagAndCaption();

    void fillShowsTheDraw();
    void fillMarksSixPerGrid();
    void limitHoldsAfterFill();
    void keysFill_data();
    void keysFill();
    void onlyButton1TakesFocus();
    void tabKeepsFocus_data();
    void tabKeepsFocus();
    void dieTurnsOnceAfterEachFill();
    void clickingTheDieDoesNothing();

private:
    TSpeedButton* Number(int grid, int number) const;
    void Click(TSpeedButton* button) const;
    void ExpectLooksFollowSheet() const;
    int MarkedButtons() const;

    // Owned here and rebuilt for each row; fillMarksSixPerGrid replaces it midway with a form that
    // has its own source.
    std::unique_ptr<TForm1> FForm;
    // Shared with the scripted source, which the form owns, so the draws can still be read from
    // here.
    std::shared_ptr<TSourceLog> FDraws;
};

// A failed check here makes Qt Test skip the test itself, so the tests may take a created and
// exposed window for granted.
void TestForm1::init()
{
    FDraws = std::make_shared<TSourceLog>();
    FForm = std::make_unique<TForm1>(std::make_unique<TScriptedSource>(RunsPerGrid(), FDraws));
    QVERIFY(FForm->Created());
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void TestForm1::cleanup()
{
    // Without this the old window would still be open while init builds the next one, because
    // assigning to FForm destroys the old form only after the new one exists.
    FForm.reset();
}

TSpeedButton* TestForm1::Number(int grid, int number) const
{
    return NumberButtons::Find(*FForm, grid, number);
}

void TestForm1::Click(TSpeedButton* button) const
{
    NumberButtons::Click(button);
}

// Checks all grids, number by number: a selected number is down and red, the others are up and
// black. A failed check returns from this helper only; the test is marked as failed but its caller
// runs on.
void TestForm1::ExpectLooksFollowSheet() const
{
    for (int g = 1; g <= GridCount; ++g) {
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            const TSpeedButton* button = Number(g, n);
            const bool selected = FForm->Sheet().IsSelected(g, n);
            QVERIFY2(button->Down() == selected, qPrintable(Where(button)));
            QVERIFY2(button->CaptionColor() == (selected ? Red : Black), qPrintable(Where(button)));
        }
    }
}

int TestForm1::MarkedButtons() const
{
    return NumberButtons::MarkedCount(*FForm);
}

// The design's layout, stated here in its own numbers and nowhere else in
// the tests: whatever the layout code works out must land on these.
void TestForm1::controls_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("caption");

    // Stands for "has no tag". It differs from 0, which is a real tag: Panel9 carries it.
    const int none = -1;
    // The window itself: only its size is fixed, its place is the screen's.
    QTest::newRow("Form1") << QString() << QRect(0, 0, 600, 322) << none << QString();
    QTest::newRow("Bevel1") << "Form1" << QRect(0, 296, 600, 25) << none << QString();
    QTest::newRow("Image2") << "Form1" << QRect(13, 299, 575, 20) << none << QString();
    QTest::newRow("Panel9") << "Form1" << QRect(536, 0, 64, 220) << 0 << QString();
    QTest::newRow("Image1") << "Panel9" << QRect(4, 4, 55, 210) << none << QString();
    for (int g = 1; g <= 8; ++g) {
        const QString panel = QStringLiteral("Panel%1").arg(g);
        // Panels fill a column of two before moving right: grid 1 is at (0, 0), grid 2 at (0,
        // 110), grid 3 at (134, 0) and grid 8 at (402, 110). The last column ends at 402 + 134 =
        // 536, where Panel9 begins.
        QTest::newRow(qPrintable(panel)) << "Form1" << QRect(134 * ((g - 1) / 2), 110 * ((g - 1) % 2), 134, 110) << g
                                         << QString();
        for (int k = 1; k <= 49; ++k) {
            // The trailing blanks are part of the caption: 7 gives "7 " with one, 12 gives "12  "
            // with two.
            const QString caption = QString::number(k) + (k < 10 ? " " : "  ");
            // Names run on across grids: number 1 of grid 2 is SpeedButton50, and number 49 of
            // grid 8 is SpeedButton392. Within a panel there are nine numbers to a row, so 10
            // starts the second row at (4, 21) and 49 sits at (46, 89).
            QTest::newRow(qPrintable(QStringLiteral("SpeedButton%1").arg(49 * (g - 1) + k)))
                << panel << QRect(4 + 14 * ((k - 1) % 9), 4 + 17 * ((k - 1) / 9), 14, 17) << g << caption;
        }
    }
    QTest::newRow("RxDice1") << "Form1" << QRect(6, 224, 66, 66) << none << QString();
    QTest::newRow("Button1") << "Form1" << QRect(81, 222, 519, 72) << none << QStringLiteral("Rastgele");
    // Nothing more: eight grids of 49, six picks at most.
    QTest::newRow("SpeedButton393") << "none" << QRect() << none << QString();
    QTest::newRow("Panel10") << "none" << QRect() << none << QString();
}

// The data row's tag is the object name to look up, and the kind of control found decides which
// columns are checked.
void TestForm1::controls()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(int, tag);
    QFETCH(QString, caption);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    QCOMPARE(PicksPerGrid, 6);
    // The row asserts absence: finding any object of this name is the failure.
    if (parent == QLatin1String("none")) {
        QVERIFY2(!FForm->findChild<QObject*>(name), qPrintable(name + " is one control too many"));
        return;
    }
    // findChild searches descendants only and would not find the form itself, hence its own
    // branch.
    if (name == QLatin1String("Form1")) {
        QCOMPARE(FForm->size(), geometry.size());
        return;
    }
    // Number buttons are looked up by their own type first, since their bounds, tag and caption
    // come from TSpeedButton's methods. A fresh form must also show each of them up and black.
    if (auto* button = FForm->findChild<TSpeedButton*>(name)) {
        QCOMPARE(Where(button->parent()), parent);
        QCOMPARE(button->BoundsRect(), geometry);
        QCOMPARE(button->Tag(), tag);
        QCOMPARE(button->Caption(), caption);
        QCOMPARE(button->Down(), false);
        QCOMPARE(button->CaptionColor(), Black);
        return;
    }
    auto* widget = FForm->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(Where(widget->parent()), parent);
    QCOMPARE(widget->geometry(), geometry);
    // Only panels have a tag to compare here; for other widgets the row itself must say -1, so a
    // tag entered for them by mistake fails instead of being ignored.
    if (auto* panel = qobject_cast<TPanel*>(widget))
        QCOMPARE(panel->Tag(), tag);
    else
        QCOMPARE(tag, -1);
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), caption);
}

void TestForm1::windowSettings()
{
    QCOMPARE(FForm->objectName(), QStringLiteral("Form1"));
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Varnikel v1.0 - 1998"));
    QCOMPARE(FForm->size(), Layout::ClientSize);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(FForm->minimumSize(), Layout::ClientSize);
    QCOMPARE(FForm->maximumSize(), Layout::ClientSize);
    const Qt::WindowFlags flags = FForm->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(FForm->font().pixelSize(), 11);
    QCOMPARE(FForm->findChild<QPushButton*>(QStringLiteral("Button1"))->font().pixelSize(), 24);
    QCOMPARE(Number(1, 1)->Font().pixelSize(), 11);

    const QRect screen = FForm->screen()->availableGeometry();
    // One pixel of slack, because an odd amount of spare screen cannot be split evenly and
    // QRect::center() rounds to whole pixels.
    QVERIFY2(qAbs(FForm->geometry().center().x() - screen.center().x()) <= 1, "not centred across");
    QVERIFY2(qAbs(FForm->geometry().center().y() - screen.center().y()) <= 1, "not centred down");
}

// Relies on QObject::children() listing children in the order they were added. Qt also reorders
// that list when a widget is raised or lowered, so such a call on a child of the form would fail
// this test too.
void TestForm1::creationOrder()
{
    QStringList expected{"Bevel1", "Image2", "Panel9"};
    for (int g = 1; g <= GridCount; ++g)
        expected << QStringLiteral("Panel%1").arg(g);
    // Then the news, unseen, which screen readers hear.
    expected << "RxDice1"
             << "Button1"
             << "News";
    QStringList made;
    // Children that are not widgets are passed over, so only the controls count towards the order.
    for (const QObject* child : FForm->children())
        if (child->isWidgetType())
            made << child->objectName();
    QCOMPARE(made, expected);

    for (int g = 1; g <= GridCount; ++g) {
        const auto* panel = FForm->findChild<TPanel*>(QStringLiteral("Panel%1").arg(g));
        QCOMPARE(panel->Buttons().size(), std::size_t(NumbersPerGrid));
        // Buttons() counts from 0 while numbers count from 1: number k must be at index k - 1.
        for (int k = 1; k <= NumbersPerGrid; ++k)
            QCOMPARE(panel->Buttons()[k - 1]->objectName(), NumberButtons::Name(g, k));
    }

    const auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    // The starting value 4 is also what clickingTheDieDoesNothing expects to find unchanged.
    QCOMPARE(dice->Value(), 4);
    QCOMPARE(dice->Rotate(), false);
    QCOMPARE(dice->ShowFocus(), false);
    QCOMPARE(dice->AutoSize(), true);
    QCOMPARE(dice->Interval(), 60);
}

void TestForm1::picturesChecked()
{
    const auto* logo = FForm->findChild<TImage*>(QStringLiteral("Image1"));
    const auto* banner = FForm->findChild<TImage*>(QStringLiteral("Image2"));
    // Each picture must match its control's size pixel for pixel, so neither needs scaling or
    // leaves a gap.
    QCOMPARE(logo->Picture().size(), logo->size());
    QCOMPARE(banner->Picture().size(), banner->size());

    QFile file(QStringLiteral(":/pictures/logo.ppm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    // The expected digest is computed from the file just read, so this part tests PictureIntact
    // itself, whatever digests the form holds.
    const QByteArray digest = TForm1::PictureDigest(data);
    const TForm1::TPictureCheck check{"Image1", ":/pictures/logo.ppm", digest.constData()};
    QVERIFY(TForm1::PictureIntact(data, check));
    // Flips the lowest bit of the middle byte, for instance 0x40 to 0x41. The length stays the
    // same, so only a check of the contents can notice.
    data[data.size() / 2] = char(data[data.size() / 2] ^ 1);
    QVERIFY(!TForm1::PictureIntact(data, check));
    QVERIFY(!TForm1::PictureIntact(QByteArray(), check));
}

// Captions without a number must give 0, which no button uses, as the numbers start at 1.
void TestForm1::captionNumber_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("number");
    QTest::newRow("one digit, one blank") << "7 " << 7;
    QTest::newRow("two digits, two blanks") << "49  " << 49;
    QTest::newRow("no blanks") << "12" << 12;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << "   " << 0;
    QTest::newRow("not a number") << "x " << 0;
}

void TestForm1::captionNumber()
{
    QFETCH(QString, caption);
    QFETCH(int, number);
    QCOMPARE(CaptionNumber(caption), number);
}

// Every caption's digits lie wholly on the face between the bevels, raised
// and pressed in: a button's two-pixel bevel ring looks exactly like that
// of a button with no caption, and its face shows ink in every digit's
// share of the width.
void TestForm1::captionsFitTheirButtons()
{
    // Where a system draws text its own way on its own platform alone (on
    // Windows Qt's offscreen platform draws with FreeType), the build names
    // that platform, and this runs there (windows_captions_fit).
    const QString textPlatform = qEnvironmentVariable("VARNIKEL_TEXT_PLATFORM");
    if (!textPlatform.isEmpty() && QGuiApplication::platformName() != textPlatform)
        QSKIP("text is drawn as the system draws it on its own platform only");
    // A panel with one captionless button, in the form's palette and font, shows what the bevels
    // and face look like without text. The button takes number 1's place, (4, 4) and 14 by 17
    // pixels, which fits in the 30 by 30 panel.
    TPanel blankPanel;
    blankPanel.setPalette(FForm->palette());
    blankPanel.resize(30, 30);
    auto* blank = new TSpeedButton(&blankPanel, Layout::NumberRect(1));
    blank->SetFont(Number(1, 1)->Font());

    auto* panel = FForm->findChild<TPanel*>(QStringLiteral("Panel1"));
    const QRgb face = panel->palette().color(QPalette::Button).rgb();
    // Both states need their own reference, since the bevel of a pressed button is drawn
    // differently from a raised one.
    for (bool pressed : {false, true}) {
        blank->SetDown(pressed);
        const QImage reference = blankPanel.grab(blank->BoundsRect()).toImage();
        // Sets the looks directly, without clicks, so all 49 buttons can be down at once despite
        // the limit of six.
        for (TSpeedButton* button : panel->Buttons())
            button->SetDown(pressed);
        const QImage shot = panel->grab().toImage();
        for (const TSpeedButton* button : panel->Buttons()) {
            // The button's bounds are used as image coordinates, which presumes that one widget
            // pixel is one image pixel.
            const QImage cell = shot.copy(button->BoundsRect());
            const QString where = Where(button) + (pressed ? " pressed" : " raised");
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x) {
                    // The outer two pixels on each side. In a 14 by 17 cell this leaves the face
                    // as columns 2 to 11 and rows 2 to 14.
                    const bool ring = x < 2 || y < 2 || x >= cell.width() - 2 || y >= cell.height() - 2;
                    if (ring && cell.pixel(x, y) != reference.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1: ink on the bevel at %2,%3").arg(where).arg(x).arg(y)));
                }
            const QString digits = button->Caption().trimmed();
            // The face is divided evenly among the digits: (14 - 4) / 2 = 5 columns each for two
            // digits, so the first has columns 2 to 6 and the second 7 to 11. A single digit has
            // all 10.
            const int share = (cell.width() - 4) / int(digits.size());
            for (int d = 0; d < digits.size(); ++d) {
                bool ink = false;
                // A pixel counts as ink only if it differs both from the plain face colour and
                // from the blank button at that spot, so nothing the button draws without a
                // caption passes for a digit.
                for (int x = 2 + d * share; x < 2 + (d + 1) * share && !ink; ++x)
                    for (int y = 2; y < cell.height() - 2 && !ink; ++y)
                        ink = cell.pixel(x, y) != face && cell.pixel(x, y) != reference.pixel(x, y);
                QVERIFY2(ink || digits.size() == 1, qPrintable(where + ": a digit is missing"));
            }
        }
    }
}

// The face a text is drawn in is drawn at the size asked for: an outline
// face exactly; a bitmap face in a size whose cell (its letters and their
// internal leading, as Qt gives a bitmap's size) is no smaller, for a
// smaller one holds smaller letters.
void TestForm1::facesDrawAtTheirSizes_data()
{
    QTest::addColumn<QString>("text");
    // An empty name stands for the form's own font; the other rows name the control whose font is
    // taken.
    QTest::newRow("window") << QString();
    QTest::newRow("Rastgele") << QStringLiteral("Button1");
    QTest::newRow("numbers") << NumberButtons::Name(1, 1);
}

void TestForm1::facesDrawAtTheirSizes()
{
    QFETCH(QString, text);
    QFont font = FForm->font();
    if (!text.isEmpty()) {
        const QObject* control = FForm->findChild<QObject*>(text);
        QVERIFY2(control, "no such control");
        const auto* number = qobject_cast<const TSpeedButton*>(control);
        font = number ? number->Font() : qobject_cast<const QWidget*>(control)->font();
    }
    // QFontInfo describes the font the system really chose, which may differ from the one
    // requested in family and size.
    const QFontInfo drawn(font);
    const bool outline = QFontDatabase::isSmoothlyScalable(drawn.family());
    QVERIFY2(outline ? drawn.pixelSize() == font.pixelSize() : drawn.pixelSize() >= font.pixelSize(),
        qPrintable(QStringLiteral("%1 asked at %2 px, drawn at %3 px")
                .arg(drawn.family())
                .arg(font.pixelSize())
                .arg(drawn.pixelSize())));
}

// Starts from an empty sheet, so one click must leave exactly one marked button in the whole
// window and a second must leave none.
void TestForm1::clickMarksAndUnmarks()
{
    TSpeedButton* seven = Number(5, 7);
    QCOMPARE(seven->Caption(), QStringLiteral("7 "));
    Click(seven);
    QVERIFY(FForm->Sheet().IsSelected(5, 7));
    QVERIFY(seven->Down());
    QCOMPARE(seven->CaptionColor(), Red);
    QCOMPARE(MarkedButtons(), 1);
    ExpectLooksFollowSheet();

    Click(seven);
    QVERIFY(!FForm->Sheet().IsSelected(5, 7));
    QVERIFY(!seven->Down());
    QCOMPARE(seven->CaptionColor(), Black);
    QCOMPARE(MarkedButtons(), 0);
}

void TestForm1::seventhPickSpringsBack()
{
    // Grid 2 filled by hand, 2 not among its numbers.
    const std::vector<int> picked = FullGridFrom(3);
    for (int n : picked)
        Click(Number(2, n));
    // The refusal below means something only if the grid is full before the next press.
    QCOMPARE(FForm->Sheet().Count(2), PicksPerGrid);

    TSpeedButton* seventh = Number(2, 2);
    // Press and release are sent separately because the button must look pressed in between, even
    // though the release will then be refused.
    QTest::mousePress(seventh->Panel(), Qt::LeftButton, {}, seventh->BoundsRect().center());
    QVERIFY2(seventh->LooksPressed(), "a press shows the button pressed in");
    QTest::mouseRelease(seventh->Panel(), Qt::LeftButton, {}, seventh->BoundsRect().center());
    QVERIFY(!seventh->LooksPressed());
    QCOMPARE(seventh->CaptionColor(), Black);
    QCOMPARE(FForm->Sheet().Count(2), PicksPerGrid);
    QCOMPARE(MarkedButtons(), PicksPerGrid);
    ExpectLooksFollowSheet();

    // Giving up one of the six picks takes the count to 5, so the number refused before is now
    // accepted and brings it back to 6.
    Click(Number(2, picked[1]));
    Click(seventh);
    QVERIFY(seventh->Down());
    QVERIFY(!Number(2, picked[1])->Down());
    QCOMPARE(FForm->Sheet().Count(2), PicksPerGrid);
    ExpectLooksFollowSheet();
}

void TestForm1::releaseElsewhereCancels()
{
    TSpeedButton* button = Number(3, 20);
    TPanel* panel = button->Panel();
    QTest::mousePress(panel, Qt::LeftButton, {}, button->BoundsRect().center());
    QTest::mouseMove(panel, Number(3, 30)->BoundsRect().center());
    QVERIFY2(!button->LooksPressed(), "moving off a held button lets it up");
    // The release lands on 30, which was never pressed, so neither 20 nor 30 may be marked.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, Number(3, 30)->BoundsRect().center());
    QCOMPARE(FForm->Sheet().Count(3), 0);
    QCOMPARE(MarkedButtons(), 0);
    QVERIFY(!button->LooksPressed());
}

// A press whose release never comes must not leave its button held: the
// window hidden, another window made active, the mouse grabbed away, or
// simply the next press. Each way the held button goes up without a
// click, and the next click, on another number, counts.
void TestForm1::lostReleaseLetsUp_data()
{
    QTest::addColumn<QString>("loss");
    // "next-press" has no branch of its own in the test: the first button is simply still held
    // when the next click arrives.
    for (const char* loss : {"hidden", "deactivated", "grab-lost", "next-press"})
        QTest::newRow(loss) << QString::fromLatin1(loss);
}

void TestForm1::lostReleaseLetsUp()
{
    QFETCH(QString, loss);
    TSpeedButton* held = Number(GridCount, 1);
    TSpeedButton* next = Number(GridCount, 2);
    TPanel* panel = held->Panel();
    QTest::mousePress(panel, Qt::LeftButton, {}, held->BoundsRect().center());
    QVERIFY(held->LooksPressed());

    // Declared outside the branches so that, once shown, it stays open and keeps the form inactive
    // while the next click is made.
    QWidget other;
    if (loss == QLatin1String("hidden")) {
        FForm->hide();
        QVERIFY2(!held->LooksPressed(), "hiding the window lets the held button up");
        // The window must be back on screen before the click on the other number that ends the
        // test.
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    } else if (loss == QLatin1String("deactivated")) {
        // The form has to be active first; otherwise activating the other window would take
        // nothing away from it.
        FForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        other.setGeometry(0, 0, 50, 50);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY2(!held->LooksPressed(), "another window made active lets the held button up");
        // The release that comes late, over the button, is no click.
        QTest::mouseRelease(panel, Qt::LeftButton, {}, held->BoundsRect().center());
    } else if (loss == QLatin1String("grab-lost")) {
        // Sent by hand, so the panel gets the event Qt uses to announce a lost grab without
        // another widget having to take the mouse.
        QEvent ungrab(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(panel, &ungrab);
        QVERIFY2(!held->LooksPressed(), "losing the mouse grab lets the held button up");
    }
    // However the release was lost, no number may have been selected by it.
    QCOMPARE(FForm->Sheet().Count(GridCount), 0);

    Click(next);
    QVERIFY2(FForm->Sheet().IsSelected(GridCount, 2), qPrintable(loss));
    QVERIFY2(!FForm->Sheet().IsSelected(GridCount, 1), qPrintable(loss));
    QVERIFY2(!held->LooksPressed(), qPrintable(Where(held)));
    QVERIFY(next->Down());
    ExpectLooksFollowSheet();
}

// Two clicks, the second's press `gap` ms after the first's release, on
// the same number or the next: a second click on the same number this
// soon is the first's echo (Orca 43's flat review clicks again, pixels
// on, when it could not see its first click land), and clicks nothing; a
// hand's clicks, and clicks on two numbers, each count.
void TestForm1::echoOfAClickClicksNothing_data()
{
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("sameNumber");
    QTest::addColumn<int>("clicks");
    QTest::newRow("arriving together") << 0 << true << 1;
    QTest::newRow("10 ms on") << 10 << true << 1;
    // The two rows around EchoMs fix the limit: a gap one millisecond shorter is still an echo, a
    // gap of exactly EchoMs is a click.
    QTest::newRow("just inside the echo") << int(TPanel::EchoMs) - 1 << true << 1;
    QTest::newRow("as fast as a hand") << int(TPanel::EchoMs) << true << 2;
    QTest::newRow("a quick double click") << 80 << true << 2;
    QTest::newRow("the next number, together") << 0 << false << 2;
}

void TestForm1::echoOfAClickClicksNothing()
{
    QFETCH(int, gap);
    QFETCH(bool, sameNumber);
    QFETCH(int, clicks);
    TSpeedButton* first = Number(5, 20);
    TSpeedButton* second = sameNumber ? first : Number(5, 21);
    TPanel* panel = first->Panel();
    // Event times are set by hand from here on, so the gaps are exact and do not depend on how
    // fast the test runs.
    quint64 time = 1000;
    // A press and its release at `at`, the pixels apart that Orca's two
    // clicks are.
    auto click = [&](TSpeedButton* button, int dx) {
        // With dx at 0 and 6 the clicks land 2 and 8 pixels into a button 14 wide, so both stay on
        // the same number.
        const QPointF at = button->BoundsRect().topLeft() + QPointF(2 + dx, 8);
        const QPointF global = panel->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        press.setTimestamp(time);
        // Moves time on to the release, so the gap added later counts from there. With a gap of 10
        // the first click is pressed at 1000 and released at 1001, and the second is pressed at
        // 1011.
        release.setTimestamp(time += 1);
        QCoreApplication::sendEvent(panel, &press);
        QCoreApplication::sendEvent(panel, &release);
    };
    click(first, 0);
    QVERIFY(first->Down());
    time += quint64(gap);
    click(second, 6);
    // The first number ends up marked unless a second click on it counted and unmarked it. The
    // sheet's count is then 1 after an echo, 0 after two clicks on one number and 2 after clicks
    // on two numbers.
    const bool firstMarked = !sameNumber || clicks == 1;
    QCOMPARE(first->Down(), firstMarked);
    QCOMPARE(FForm->Sheet().Count(5), (firstMarked ? 1 : 0) + (sameNumber ? 0 : 1));
    QVERIFY(!first->Held() && !second->Held());
    ExpectLooksFollowSheet();
    // A third click, a hand's time on, counts again.
    time += 500;
    click(first, 0);
    // Whichever state the first two clicks left, this one must reverse it; an echo must not make
    // the panel ignore later clicks.
    QCOMPARE(first->Down(), !firstMarked);
}

// The handler knows nothing of which button it serves: give a button
// another grid and number, and the click goes to them.
void TestForm1::handlerReadsTagAndCaption()
{
    TSpeedButton* button = Number(1, 10);
    // The button keeps its place in grid 1, so the click still lands there, and only the tag and
    // caption can lead to number 25 of grid 3.
    button->SetTag(3);
    button->SetCaption(QStringLiteral("25  "));
    Click(button);
    QVERIFY(FForm->Sheet().IsSelected(3, 25));
    QVERIFY(!FForm->Sheet().IsSelected(1, 10));
    QCOMPARE(FForm->Sheet().Count(1), 0);
}

// The window shows exactly what was drawn, repeats skipped, and nothing of
// the marks made by hand before.
void TestForm1::fillShowsTheDraw()
{
    // Marks made by hand in the first and last grids, which the fill must clear unless it draws
    // those numbers itself.
    Click(Number(1, NumbersPerGrid));
    Click(Number(GridCount, NumbersPerGrid));
    QTest::mouseClick(FForm->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    TSheetModel expected;
    // The model works out the expected sheet from the same script. That it reports the script's
    // full length means no number is left over, so the form's log must equal the whole script as
    // well.
    QCOMPARE(expected.Fill(RunsPerGrid()), std::optional<std::size_t>(RunsPerGrid().size()));
    QCOMPARE(FDraws->Draws, RunsPerGrid());
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            QVERIFY2(Number(g, n)->Down() == expected.Marked[g][n], qPrintable(Where(Number(g, n))));
            QVERIFY2(NumberButtons::LooksSettled(Number(g, n)), qPrintable(Where(Number(g, n))));
        }
    QCOMPARE(MarkedButtons(), GridCount * PicksPerGrid);
}

void TestForm1::fillMarksSixPerGrid()
{
    // The program's own source this time, drawn from the clock.
    FForm = std::make_unique<TForm1>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    // The draws cannot be foreseen here, so only counts are checked: marks left over from these
    // clicks could push a grid past six.
    for (int n : {1, 2, 3})
        Click(Number(1, n));
    Click(Number(GridCount, NumbersPerGrid));
    QTest::mouseClick(FForm->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(MarkedButtons(), GridCount * PicksPerGrid);
    for (int g = 1; g <= GridCount; ++g) {
        // Counted twice, once from the buttons' looks and once from the sheet, so the two cannot
        // drift apart unnoticed.
        QCOMPARE(int(NumberButtons::Marked(*FForm, g).size()), PicksPerGrid);
        QCOMPARE(FForm->Sheet().Count(g), PicksPerGrid);
    }
    ExpectLooksFollowSheet();
}

void TestForm1::limitHoldsAfterFill()
{
    QTest::mouseClick(FForm->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    for (int g = 1; g <= GridCount; ++g) {
        int marked = 0, unmarked = 0;
        // Leaves the highest selected number in marked and the highest unselected one in unmarked.
        // After a fill a grid has six of the one and 43 of the other, so neither stays 0.
        for (int n = 1; n <= NumbersPerGrid; ++n)
            (FForm->Sheet().IsSelected(g, n) ? marked : unmarked) = n;
        // The grid's count goes 6, 6, 5, 6: the extra pick is refused, a pick is given up, and the
        // same extra pick is then accepted.
        Click(Number(g, unmarked));
        QVERIFY2(!Number(g, unmarked)->Down(), qPrintable(Where(Number(g, unmarked))));
        Click(Number(g, marked));
        QVERIFY2(!Number(g, marked)->Down(), qPrintable(Where(Number(g, marked))));
        Click(Number(g, unmarked));
        QVERIFY2(Number(g, unmarked)->Down(), qPrintable(Where(Number(g, unmarked))));
        QCOMPARE(FForm->Sheet().Count(g), PicksPerGrid);
    }
    QCOMPARE(MarkedButtons(), GridCount * PicksPerGrid);
    ExpectLooksFollowSheet();
}

void TestForm1::keysFill_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestForm1::keysFill()
{
    QFETCH(int, key);
    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    // Focus may arrive only after the window becomes active, so this waits for it; a key sent
    // earlier could go nowhere.
    QTRY_VERIFY(button1->hasFocus());
    Click(Number(4, 4));
    QSignalSpy fills(button1, &QPushButton::clicked);
    // Sent to the window, not to the button, so the key takes Qt's usual route to whatever has the
    // focus. Enter on the keypad carries the keypad modifier, as it does from a real keyboard.
    QTest::keyClick(FForm->windowHandle(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Exactly one click per key, counting press and release together.
    QCOMPARE(fills.count(), 1);
    QCOMPARE(MarkedButtons(), GridCount * PicksPerGrid);
    ExpectLooksFollowSheet();
}

void TestForm1::onlyButton1TakesFocus()
{
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QTRY_VERIFY(button1->hasFocus());
    for (const QWidget* widget : FForm->findChildren<QWidget*>())
        if (widget != button1)
            QVERIFY2(widget->focusPolicy() == Qt::NoFocus, qPrintable(Where(widget)));
    // Clicks on a number and on the die must leave the focus where it was, so the keys go on
    // working after the mouse is used.
    Click(Number(6, 12));
    QTest::mouseClick(FForm->findChild<QWidget*>(QStringLiteral("RxDice1")), Qt::LeftButton);
    QVERIFY(button1->hasFocus());
}

void TestForm1::tabKeepsFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    // Qt reports Shift+Tab as the key Backtab with Shift held.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
}

// Having nowhere else to go, the focus stays on the fill button, which
// looks as it did and still fills on Return; nothing is marked.
void TestForm1::tabKeepsFocus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    QTRY_VERIFY(button1->hasFocus());
    // Taken once the button has the focus, so any later difference comes from the Tab keys.
    const QImage before = FForm->grab().toImage();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(FForm->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(button1->hasFocus());
    QCOMPARE(MarkedButtons(), 0);
    QCOMPARE(FForm->grab().toImage(), before);
    QSignalSpy fills(button1, &QPushButton::clicked);
    QTest::keyClick(FForm->windowHandle(), Qt::Key_Return);
    QCOMPARE(fills.count(), 1);
}

void TestForm1::dieTurnsOnceAfterEachFill()
{
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    auto* button1 = FForm->findChild<QPushButton*>(QStringLiteral("Button1"));
    for (int fill = 0; fill < 3; ++fill) {
        const int before = dice->Value();
        QSignalSpy turns(dice, &TRxDice::Change);
        // Called directly, not through a mouse event, so no event loop runs between the handler
        // and the next check and a turn made inside the handler would show up.
        FForm->Button1Click();
        QCOMPARE(turns.count(), 0); // not while the handler runs
        QVERIFY(!dice->Rotate());
        // Lets events run until the timer has turned the die once.
        QTRY_COMPARE(turns.count(), 1);
        QVERIFY(dice->Value() != before);
        // Only the die's timer turns it, and the timer has stopped: no
        // second turn can follow.
        QVERIFY(!dice->Rolling());
        QCoreApplication::processEvents();
        QCOMPARE(turns.count(), 1);
    }
    // A click on the button goes the same way.
    QSignalSpy turns(dice, &TRxDice::Change);
    QTest::mouseClick(button1, Qt::LeftButton);
    QTRY_COMPARE(turns.count(), 1);
}

void TestForm1::clickingTheDieDoesNothing()
{
    auto* dice = FForm->findChild<TRxDice*>(QStringLiteral("RxDice1"));
    QSignalSpy turns(dice, &TRxDice::Change);
    QTest::mouseClick(dice, Qt::LeftButton);
    // The click started no timer, so no turn is on its way.
    QVERIFY(!dice->Rolling());
    QCoreApplication::processEvents();
    QCOMPARE(turns.count(), 0);
    // Still the value the die is created with.
    QCOMPARE(dice->Value(), 4);
    QCOMPARE(MarkedButtons(), 0);
}

// Supplies main() with the application object the widgets need and runs the slots of TestForm1.
// The moc file is included after it because a class with Q_OBJECT declared in a source file needs
// its generated code compiled in the same place.
QTEST_MAIN(TestForm1)
#include "form1_test.moc"
