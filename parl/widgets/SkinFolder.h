#pragma once

#include <string>
#include <string_view>

#include "platform/GraphicsTypes.h"

// The skin: bitmap files in the skin folder, relative to the working folder.
// A file that is missing or unreadable loads as a null handle, silently; a
// null picture is simply not drawn. Pictures come from the process's shared
// store (SharedPictures.h): they are drawn from, never into.
inline constexpr char16_t kSkinFolder[] = u"..\\QuorvellanUiRes\\";

// "%s%s" with the skin folder: a file name that carries its extension.
std::u16string SkinFilePath(std::u16string_view fileName);
// "%s%s.bmp" with the skin folder and a base name.
std::u16string SkinPicturePath(std::u16string_view baseName);

HBITMAP LoadSkinFile(std::u16string_view fileName);
HBITMAP LoadSkinPicture(std::u16string_view baseName);

// A picture by its full file name; null for a null or empty name.
HBITMAP LoadPictureFile(const char16_t* fileName);
// Lets a picture go (a shared one is freed with its last holder) and clears
// the handle; a null one is left alone.
void DeletePicture(HBITMAP& picture);
