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
    QVERIFY(!expected.isNull());
    const QImage shown = DecodePpm(data).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown, expected);
}

void TestPictures::ppmOtherThanDrawnIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray pixels(2 * 3 * 3, '\x7f');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray("P6\n2 3\n255\n");
    QTest::newRow("a row short") << QByteArray("P6\n2 3\n255\n") + pixels.left(12);
    QTest::newRow("a byte short") << QByteArray("P6\n2 3\n255\n") + pixels.chopped(1);
    QTest::newRow("a byte over") << QByteArray("P6\n2 3\n255\n") + pixels + '\0';
    QTest::newRow("16-bit samples") << QByteArray("P6\n2 3\n65535\n") + pixels + pixels;
    QTest::newRow("other depth") << QByteArray("P6\n2 3\n15\n") + pixels;
    QTest::newRow("plain PPM") << QByteArray("P3\n2 3\n255\n") + pixels;
    QTest::newRow("no width") << QByteArray("P6\n0 3\n255\n");
    QTest::newRow("no height") << QByteArray("P6\n2 0\n255\n");
    QTest::newRow("negative width") << QByteArray("P6\n-2 3\n255\n") + pixels;
    QTest::newRow("no blank after the depth") << QByteArray("P6\n2 3\n255") + pixels;
    QTest::newRow("a comment") << QByteArray("P6\n# drawn\n2 3\n255\n") + pixels;
    QTest::newRow("six digits of width") << QByteArray("P6\n100000 1\n255\n") + QByteArray(300000, '\0');
    QTest::newRow("far larger than its bytes") << QByteArray("P6\n99999 99999\n255\n") + pixels;
}

void TestPictures::ppmOtherThanDrawnIsRefused()
{
    QFETCH(QByteArray, data);
    QVERIFY(DecodePpm(data).isNull());
}

QTEST_MAIN(TestPictures)
#include "png_test.moc"
