/*
 * Turns a removal result into text for the learner. RemovalFailureReason maps an errno to a
 * reason, with a number for any errno it does not know. DescribeRemovalLeft names the root and
 * counts what is left, using the file count when any file is left and the folder count otherwise.
 * It adds the example path and the reason, and says that the uninstall can be run again.
 */
#include "RemovalMessage.h"

#include <cerrno>

#include "platform/Text.h"

std::u16string RemovalFailureReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return u"没有删除它们的权限（所在的文件夹是只读的，或属于另一个用户）";
    case EROFS:
        return u"它们所在的磁盘是只读的";
    case EBUSY:
        return u"它们正在被使用";
    case EXDEV:
        return u"它们在另一个磁盘上，卸载程序不删除另一个磁盘上的文件";
    // rmdir on a folder that is not empty may report either ENOTEMPTY or EEXIST.
    case ENOTEMPTY:
    case EEXIST:
        return u"删除时又有程序在其中写入了文件";
    // Items can be left although no removal call failed, for example when something was written
    // during the removal.
    case 0:
        return u"原因不明";
    default:
        return u"系统错误 " + platform::Utf8ToUtf16(std::to_string(error));
    }
}

std::u16string DescribeRemovalLeft(const std::string& root, const RemovalLeft& left)
{
    const bool filesLeft = left.files > 0;
    // Example: files 3 and folders 5 give "3" with the file unit, while files 0 and folders 2 give
    // "2" with the folder unit.
    const std::string count = std::to_string(filesLeft ? left.files : left.folders);
    return u"Parl软件没有完全删除：" + platform::Utf8ToUtf16(root) + u" 中还有 " + platform::Utf8ToUtf16(count) +
           (filesLeft ? u" 个文件" : u" 个文件夹") + u"未能删除，例如：\n" + platform::Utf8ToUtf16(left.example) +
           u"\n原因：" + RemovalFailureReason(left.reason) +
           u"。\n卸载信息已保留，解决上述问题后，请再次运行卸载程序。";
}
