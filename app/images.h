#pragma once
// The program's pictures: toolbar images (ImageList1), tree and menu images
// (ImageList2), the icon and the splash picture, from the embedded resources.
#include <QIcon>
#include <QPixmap>

namespace kelvora::images {

QIcon toolbarImage(int index);
QIcon treeImage(int index);
QIcon appIcon();
QPixmap splashPicture();

}  // namespace kelvora::images
