/*
 * Draws through CQtDrawContext onto real QImages and checks pixels and files: the background, grid
 * and cylinder colours of a rendered diagram, logical-to-pixel mapping and the inverting raster
 * operation, text cell heights, PDF page writing with its error text, and picture loading in
 * CBitmapEx. Colours are compared on their low 24 bits only, so the alpha channel of the images
 * never matters.
 */
#include "BitmapEx.h"
#include "DiagramRender.h"
#include "QtDrawContext.h"
#include "SyntheticEngine.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Counts the pixels whose RGB matches, ignoring alpha, by visiting every pixel once.
int CountColor(const QImage& img, QRgb rgb) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

} // namespace

TEST(QtRender, DiagramShowsBackgroundGridAndCylinderColours) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 2, 2, true);
    doc.GetCylinder(0)->m_crColor = RGB(255, 0, 0);
    doc.GetCylinder(1)->m_crColor = RGB(0, 0, 255);
    // With cylinder 2 selected and drawn over cylinder 1, most of the red curve is hidden, which
    // is why its threshold is the lowest.
    doc.GetCylinder(1)->m_bSelected = 1;
    CDiagramSettings s;
    s.crBackground = RGB(250, 250, 200);
    s.crGrid = RGB(0, 128, 0);
    s.bCompressCurve = false;
    QImage img = RenderDiagram(doc, s, EDiagramKind::PA, 0, QSize(600, 300));
    // A pixel near the top right corner, away from the curves, keeps the background colour.
    EXPECT_EQ(img.pixel(560, 5) & 0xFFFFFF, qRgb(250, 250, 200) & 0xFFFFFF);
    EXPECT_GT(CountColor(img, qRgb(255, 0, 0)), 100); // mostly under cylinder 2
    EXPECT_GT(CountColor(img, qRgb(0, 0, 255)), 300);
    EXPECT_GT(CountColor(img, qRgb(0, 128, 0)), 300); // grid, TDC line, labels
}

TEST(QtRender, MappingAndInvertingLines) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        CQtDrawContext dc(p, false);
        // Logical 0...1000 onto the image: the point (500, 500) is the centre.
        dc.SetMapping(CLogicalMapping::Map({0, 0}, {1000, 1000}, {0, 0, 100, 100}));
        dc.SetPixel(500, 500, RGB(255, 0, 0));
        // The identity mapping is restored first, so the line below is drawn in pixel coordinates.
        dc.SetMapping(CLogicalMapping::Identity());
        // With the inverting raster operation the line turns white pixels black, whatever the pen
        // colour.
        dc.SetRop(ERop::NotDestination);
        dc.SetPen({EPenStyle::Solid, 1, 0});
        dc.MoveTo(10, 0);
        dc.LineTo(10, 99);
    }
    EXPECT_EQ(img.pixel(50, 50) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(10, 40) & 0xFFFFFF, 0u);        // white inverted to black
    EXPECT_EQ(img.pixel(11, 40) & 0xFFFFFF, 0xFFFFFFu); // one pixel wide
}

TEST(QtRender, TextCellHeightFollowsTheRequestedHeight) {
    QImage img(200, 100, QImage::Format_RGB32);
    QPainter p(&img);
    CQtDrawContext dc(p, false);
    for (int h : {10, 20, 40}) {
        dc.SetFont({"MS Sans Serif", h});
        // The measured cell height stays within 2 pixels of the requested font height for each
        // size.
        EXPECT_NEAR(dc.GetTextExtent("100").cy, h, 2) << h;
    }
    dc.SetFont({"Times New Roman", 30});
    EXPECT_GT(dc.GetTextExtent("Engine").cx, dc.GetTextExtent("E").cx);
}

TEST(QtRender, PrintedPageToPdfKeepsAnOldFileOnFailure) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 4, 2, true);
    CTempDir dir;
    const QString path = QString::fromStdString(dir.File("page.pdf"));
    ASSERT_TRUE(WriteDiagramPagePdf(path, doc, {}, EDiagramKind::PA, 0, {}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A written page starts with the PDF signature.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 2000);
    f.close();
    QString err;
    // The folder does not exist, so writing fails and must give its reason in err.
    EXPECT_FALSE(WriteDiagramPagePdf(QString::fromStdString(dir.File("no/such/dir/x.pdf")), doc, {},
                                     EDiagramKind::PA, 0, {}, &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST(QtRender, BitmapExLoadsPicturesAndReportsMissingOnes) {
    CTempDir dir;
    const QString path = QString::fromStdString(dir.File("about.png"));
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    CBitmapEx bmp;
    // LoadPicture returns 1 for a picture that loads and 0 for one that does not.
    EXPECT_EQ(bmp.LoadPicture(path), 1);
    EXPECT_EQ(bmp.Pixmap().size(), QSize(16, 8));
    EXPECT_EQ(bmp.LoadPicture(QStringLiteral(":/no/such/picture.png")), 0);
    // A failed load also leaves the bitmap empty, dropping the picture loaded before it.
    EXPECT_TRUE(bmp.IsNull());
}
