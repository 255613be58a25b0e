/*
 * Turns skin file names into paths below the skin folder, takes pictures from the shared store,
 * and hands them back to it when they are let go.
 */
#include "widgets/SkinFolder.h"

#include "platform/Drawing.h"
#include "widgets/SharedPictures.h"

std::u16string SkinFilePath(std::u16string_view fileName)
{
    return std::u16string(kSkinFolder) + std::u16string(fileName);
}

std::u16string SkinPicturePath(std::u16string_view baseName)
{
    // Base "Logo" becomes the skin folder followed by "Logo.bmp".
    return SkinFilePath(baseName) + u".bmp";
}

HBITMAP LoadSkinFile(std::u16string_view fileName)
{
    return AcquireSharedPicture(SkinFilePath(fileName));
}

HBITMAP LoadSkinPicture(std::u16string_view baseName)
{
    return AcquireSharedPicture(SkinPicturePath(baseName));
}

HBITMAP LoadPictureFile(const char16_t* fileName)
{
    return fileName == nullptr || *fileName == u'\0' ? nullptr : AcquireSharedPicture(std::u16string(fileName));
}

void DeletePicture(HBITMAP& picture)
{
    if (picture != nullptr) {
        // A handle the store does not know is deleted directly.
        if (!ReleaseSharedPicture(picture)) {
            platform::DeleteObject(picture);
        }
        picture = nullptr;
    }
}
