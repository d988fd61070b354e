/*
 * Checks the decoding of PPM and PAM pictures into pixmaps: a well-formed picture must keep its
 * size and pixels, and each malformed or unsupported one listed here must give a null pixmap. The
 * PPMs from the resources are compared with what Qt's own reader makes of the same bytes, the
 * small PAM with pixels written out by hand. Qt Test runs a table-driven slot once for each row
 * its _data partner adds.
 */
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTest>

#include "ui/png.h"

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void ppmShowsWhatQtsReaderShows_data();
    void ppmShowsWhatQtsReaderShows();
    void ppmOtherThanDrawnIsRefused_data();
    void ppmOtherThanDrawnIsRefused();
    void pamKeepsItsAlpha();
    void pamOtherThanDrawnIsRefused_data();
    void pamOtherThanDrawnIsRefused();
};

void TestPictures::ppmShowsWhatQtsReaderShows_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("logo") << QStringLiteral(":/pictures/logo.ppm");
    QTest::newRow("banner") << QStringLiteral(":/pictures/banner.ppm");
}

void TestPictures::ppmShowsWhatQtsReaderShows()
{
    QFETCH(QString, path);
    const QByteArray data = ReadFile(path);
    QVERIFY(!data.isEmpty());
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "ppm");
    const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
    // Two null images compare equal, so without this check a picture that neither side could read
    // would pass.
    QVERIFY(!expected.isNull());
    // Both sides are brought to RGB32, as images of different formats count as different and a
    // pixmap's own format depends on the platform.
    const QImage shown = DecodePpm(data).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown, expected);
}

void TestPictures::ppmOtherThanDrawnIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    // 2 x 3 pixels of three bytes, 18 in all. Rows that keep this length leave only their header
    // to be refused.
    const QByteArray pixels(qsizetype(2) * 3 * 3, '\x7f');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray("P6\n2 3\n255\n");
    QTest::newRow("a row short") << QByteArray("P6\n2 3\n255\n") + pixels.left(12);
    QTest::newRow("a byte short") << QByteArray("P6\n2 3\n255\n") + pixels.chopped(1);
    QTest::newRow("a byte over") << QByteArray("P6\n2 3\n255\n") + pixels + '\0';
    // Two-byte samples need 36 bytes, which are all here, so the data is whole for its header.
    QTest::newRow("16-bit samples") << QByteArray("P6\n2 3\n65535\n") + pixels + pixels;
    QTest::newRow("other depth") << QByteArray("P6\n2 3\n15\n") + pixels;
    QTest::newRow("plain PPM") << QByteArray("P3\n2 3\n255\n") + pixels;
    // A width of zero needs no pixel bytes, so the length agrees with the header and the zero
    // itself must be refused.
    QTest::newRow("no width") << QByteArray("P6\n0 3\n255\n");
    QTest::newRow("no height") << QByteArray("P6\n2 0\n255\n");
    QTest::newRow("negative width") << QByteArray("P6\n-2 3\n255\n") + pixels;
    QTest::newRow("no blank after the depth") << QByteArray("P6\n2 3\n255") + pixels;
    QTest::newRow("a comment") << QByteArray("P6\n# drawn\n2 3\n255\n") + pixels;
    // 100000 x 1 x 3 is exactly the 300000 bytes given, so a check of the length alone would let
    // this through.
    QTest::newRow("six digits of width") << QByteArray("P6\n100000 1\n255\n") + QByteArray(300000, '\0');
    // The header claims 29,999,400,003 bytes, a figure that overflows 32-bit arithmetic.
    QTest::newRow("far larger than its bytes") << QByteArray("P6\n99999 99999\n255\n") + pixels;
}

void TestPictures::ppmOtherThanDrawnIsRefused()
{
    QFETCH(QByteArray, data);
    QVERIFY(DecodePpm(data).isNull());
}

// A pixel of each kind the die's faces hold: opaque, see-through, and the
// part-covered ones of their rounded corners.
void TestPictures::pamKeepsItsAlpha()
{
    // The length is passed because the second byte is zero, where a plain C string would end.
    // Pixels run row by row, so the third is at (0, 1).
    const QByteArray pixels("\xff\x00\x00\xff"
                            "\x00\x00\x00\x00"
                            "\x10\x20\x30\x80"
                            "\xff\xff\xff\x01",
        16);
    const QImage shown
        = DecodePam(QByteArray("P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") + pixels)
              .toImage()
              .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(2, 2));
    QCOMPARE(shown.pixel(0, 0), qRgba(0xff, 0, 0, 0xff));
    QCOMPARE(qAlpha(shown.pixel(1, 0)), 0);
    // Kept premultiplied, as a PNG's pixels are, which rounds the colour of
    // a faint one.
    QCOMPARE(shown.pixel(0, 1), qUnpremultiply(qPremultiply(qRgba(0x10, 0x20, 0x30, 0x80))));
    QCOMPARE(qAlpha(shown.pixel(1, 1)), 1);
    // Every face of the die, as the window shows it.
    for (int face = 1; face <= 6; ++face) {
        const QPixmap drawn = DecodePam(ReadFile(QStringLiteral(":/pictures/die%1.pam").arg(face)));
        // A null pixmap is 0 x 0, so this also catches a face that failed to decode.
        QCOMPARE(drawn.size(), QSize(64, 64));
        QVERIFY(drawn.hasAlphaChannel());
    }
}

void TestPictures::pamOtherThanDrawnIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray header("P7\nWIDTH 2\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    const QByteArray pixels(qsizetype(2) * 3 * 4, '\x7f');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << header;
    QTest::newRow("a byte short") << header + pixels.chopped(1);
    QTest::newRow("a byte over") << header + pixels + '\0';
    // 18 bytes are a complete picture at three channels, so the refusal has to come from the
    // missing alpha.
    QTest::newRow("no alpha") << QByteArray("P7\nWIDTH 2\nHEIGHT 3\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n")
            + pixels.left(18);
    QTest::newRow("16-bit samples") << QByteArray(
                                           "P7\nWIDTH 2\nHEIGHT 3\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
            + pixels + pixels;
    QTest::newRow("no width") << QByteArray("P7\nWIDTH 0\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    QTest::newRow("a PPM") << QByteArray("P6\n2 3\n255\n") + pixels.left(18);
    // These 20 bytes end exactly after the HEIGHT line, so each line present is whole but DEPTH
    // and ENDHDR never come.
    QTest::newRow("cut in its header") << header.left(20);
    QTest::newRow("far larger than its bytes")
        << QByteArray("P7\nWIDTH 99999\nHEIGHT 99999\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") + pixels;
}

void TestPictures::pamOtherThanDrawnIsRefused()
{
    QFETCH(QByteArray, data);
    QVERIFY(DecodePam(data).isNull());
}

QTEST_MAIN(TestPictures)
#include "png_test.moc"
