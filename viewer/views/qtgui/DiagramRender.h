#pragma once

#include "DiagramSettings.h"
#include "DrawContext.h"
#include "PrintedPage.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class CVavDoc;
class QPagedPaintDevice;
class QPainter;

// Draws a diagram view as its window shows it (without the P-A cursor) into a new image.
QImage RenderDiagram(const CVavDoc& doc, const CDiagramSettings& settings, EDiagramKind eKind,
                     int nCurveMode, QSize size);
// Draws into an existing painter over a widget or image of the given size.
void PaintDiagram(QPainter& painter, const CVavDoc& doc, const CDiagramSettings& settings,
                  EDiagramKind eKind, int nCurveMode, QSize size);

// Runs fnDraw over one page of a paged device with the printable area as its rectangle. A
// printer set to grey scale passes bGrayScale: it counts as monochrome and prints every curve
// black.
void PaintPage(QPainter& painter, QPagedPaintDevice& device, bool bGrayScale,
               const std::function<void(CDrawContext&, const CRect&)>& fnDraw);
// The printed page of a diagram view onto one page of a paged device.
void PaintDiagramPage(QPainter& painter, QPagedPaintDevice& device, const CVavDoc& doc,
                      const CDiagramSettings& settings, EDiagramKind eKind, int nCurveMode,
                      const CPageReference& ref, bool bGrayScale = false);
// Writes the printed page as a one-page PDF file (A4 portrait, 600 dpi); false with a
// reason when the file cannot be written.
bool WriteDiagramPagePdf(const QString& strPath, const CVavDoc& doc,
                         const CDiagramSettings& settings, EDiagramKind eKind, int nCurveMode,
                         const CPageReference& ref, QString* pError = nullptr);
// Writes a picture in the format its file name's suffix names (PNG without one), under the
// rule of the atomic writer; false with a reason when it cannot.
bool WriteImageFile(const QString& strPath, const QImage& image, QString* pError = nullptr);
