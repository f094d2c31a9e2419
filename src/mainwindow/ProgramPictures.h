#pragma once
// The program's own pictures, kept as files in the program folder.
#include <QString>

namespace kel {

// The picture file `name` (without extension) in the folder "pictures" of the program folder;
// empty when the file is not there, so that a window can go on without it.
QString PicturePath(const QString& name);

}  // namespace kel
