/*
 * Loads a picture into the bitmap, returning 1 on success and 0 on failure.
 */
#include "BitmapEx.h"

int CBitmapEx::LoadPicture(const QString& strResource) {
    QPixmap pm;
    if (!pm.load(strResource)) {
        m_pixmap = QPixmap();
        return 0;
    }
    m_pixmap = pm;
    return 1;
}
