#pragma once

#include <QIcon>
#include <QPixmap>

// Pictures of the start dialog, drawn rather than shipped as files.
namespace StartAppIcons {
// The program's icon: a page with a folded corner and a PDF band.
QIcon AppIcon();
// The picture beside the explanation of printing from any application.
QPixmap PrintPicture();
} // namespace StartAppIcons
