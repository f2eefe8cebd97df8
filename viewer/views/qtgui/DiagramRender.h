#pragma once

#include "DiagramSettings.h"
#include "PrintedPage.h"

#include <QImage>
#include <QSize>
#include <QString>

class CVavDoc;
class QPagedPaintDevice;
class QPainter;

// Draws the P-A diagram as the window shows it (without the cursor) into a new image.
QImage RenderPADiagram(const CVavDoc& doc, const CDiagramSettings& settings, int nCurveMode,
                       QSize size);
// Draws into an existing painter over a widget or image of the given size.
void PaintPADiagram(QPainter& painter, const CVavDoc& doc, const CDiagramSettings& settings,
                    int nCurveMode, QSize size);
// Draws the printed page of the P-A diagram onto one page of a paged device. A printer set to
// grey scale passes bGrayScale: it counts as monochrome and prints every curve black.
void PaintPAPage(QPainter& painter, QPagedPaintDevice& device, const CVavDoc& doc,
                 const CDiagramSettings& settings, int nCurveMode, const CPageReference& ref,
                 bool bGrayScale = false);
// Writes the printed page as a one-page PDF file (A4 portrait, 600 dpi); false with a
// reason when the file cannot be written.
bool WritePAPagePdf(const QString& strPath, const CVavDoc& doc, const CDiagramSettings& settings,
                    int nCurveMode, const CPageReference& ref, QString* pError = nullptr);
