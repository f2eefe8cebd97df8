#pragma once

class CReportRenderer;
class QPagedPaintDevice;
class QPainter;

// Paints report pages nFrom..nTo (1 = page A) onto a paged device whose painter is active,
// starting on the device's current page and opening a new page before each further one.
// A printer set to grey scale passes bGrayScale: it counts as monochrome and prints every
// curve black. False when the device refused a new page.
bool PaintReportPages(QPainter& painter, QPagedPaintDevice& device, const CReportRenderer& report,
                      int nFrom, int nTo, bool bGrayScale = false);
