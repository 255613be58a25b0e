#include "widgets/SkinFolder.h"

#include "platform/Drawing.h"

std::u16string SkinFilePath(std::u16string_view fileName)
{
    return std::u16string(kSkinFolder) + std::u16string(fileName);
}

std::u16string SkinPicturePath(std::u16string_view baseName)
{
    return SkinFilePath(baseName) + u".bmp";
}

HBITMAP LoadSkinFile(std::u16string_view fileName)
{
    return platform::LoadBitmapFile(SkinFilePath(fileName));
}

HBITMAP LoadSkinPicture(std::u16string_view baseName)
{
    return platform::LoadBitmapFile(SkinPicturePath(baseName));
}

HBITMAP LoadPictureFile(const char16_t* fileName)
{
    return fileName == nullptr || *fileName == u'\0' ? nullptr : platform::LoadBitmapFile(std::u16string(fileName));
}

void DeletePicture(HBITMAP& picture)
{
    if (picture != nullptr) {
        platform::DeleteObject(picture);
        picture = nullptr;
    }
}
