#pragma once

#include <string>

#include "platform/GraphicsTypes.h"

// The process's one store of decoded skin pictures: a file is decoded once
// and every holder gets the same handle, counted; the picture is freed when
// its last holder lets it go. A file that changed on disk (size or time) is
// decoded again. Shared pictures are only ever drawn from: nothing selects
// one into a context to draw on it. Any thread.

// The picture of the file at `path` (as the program writes paths); null when
// it is missing or unreadable (nothing is kept for it).
HBITMAP AcquireSharedPicture(const std::u16string& path);
// Lets one holder's handle go; false when the handle is not a shared picture.
bool ReleaseSharedPicture(HBITMAP picture);
// Pictures decoded and pictures held now, for tests and benchmarks.
int SharedPictureDecodes();
int SharedPicturesHeld();
