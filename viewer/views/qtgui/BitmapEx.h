#pragma once

#include <QPixmap>
#include <QString>

// A bitmap that can load a picture stored as a resource (any format Qt reads).
class CBitmapEx {
public:
    // Loads the picture (e.g. ":/velox/about.png"); 0 when it is missing or unreadable, and
    // the bitmap stays empty.
    int LoadPicture(const QString& strResource);
    const QPixmap& Pixmap() const { return m_pixmap; }
    bool IsNull() const { return m_pixmap.isNull(); }

private:
    QPixmap m_pixmap;
};
