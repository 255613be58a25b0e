/*
 * Turns a hand-over failure reason and its detail into the text the learner reads in a system
 * message box, and shows the two outcomes: the success box, or the failure box with its headline
 * and the reason's words. A failure is also written to standard error with the reason's name. The
 * words come from a fixed table looked up by reason.
 */
#include "upgrade/UpgradeHandOverMessages.h"

#include <cstdio>

#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace {

using handover::FailureReason;

constexpr const char16_t* kCaption = u"升级提示";

struct ReasonWords {
    FailureReason reason;
    const char16_t* words; // followed by the detail, when there is one
};

// ReasonText searches this table in order, so only the first entry of a reason counts; a reason
// with no entry here shows its detail alone.
constexpr ReasonWords kReasonWords[] = {
    {FailureReason::Interrupted, u"升级没有完成：安装程序中途停止了，原来的文件都保留着。"},
    {FailureReason::InstallerMissing, u"安装文件夹中的升级程序 Procreaper.exe 或 Replace.exe 缺失或不能运行："},
    {FailureReason::InstallerNotStarted, u"升级程序 Replace.exe 无法启动，这个文件夹可能不允许运行程序："},
    {FailureReason::OtherInstallation, u"注册信息中记录的安装文件夹是另一个 Parl："},
    {FailureReason::PathTooLong, u"安装文件夹的路径太长（最多259个字符）："},
    {FailureReason::KeyStoreNotWritable, u"无法写入注册信息的文件夹："},
    {FailureReason::FolderNotWritable, u"无法写入文件夹："},
    {FailureReason::DiskFull, u"磁盘空间不足，请清理出空间后再试："},
    {FailureReason::TargetIsFolder, u"要替换的文件所在位置是一个文件夹："},
    {FailureReason::TargetOutside, u"升级要写入安装文件夹以外的位置："},
    {FailureReason::DownloadDamaged, u"下载的文件不完整或已损坏："},
    {FailureReason::ListRefused, u"升级列表没有通过签名验证。"},
    {FailureReason::NoPublicKey, u"安装中缺少验证升级所需的密钥（Release/service.ini）。"},
    {FailureReason::VersionNotRecorded, u"新版本号无法记录："},
    {FailureReason::NotReplaced, u"有文件无法替换，原来的文件都已恢复："},
    {FailureReason::NotRestored, u"有文件无法恢复，Parl下次启动时会再试："},
};

} // namespace

// The reason's words and the detail, converted from UTF-8, are joined with nothing between them:
// FolderNotWritable with detail "/opt/parl" reads as that reason's words directly followed by
// "/opt/parl". An empty detail leaves the words alone.
std::u16string ReasonText(FailureReason reason, const std::string& detail)
{
    for (const ReasonWords& entry : kReasonWords) {
        if (entry.reason == reason) {
            return entry.words + platform::Utf8ToUtf16(detail);
        }
    }
    // A reason absent from the table gives the detail only, and an empty text when the detail is
    // empty too.
    return platform::Utf8ToUtf16(detail);
}

void TellUpgraded()
{
    platform::ShowSystemMessageBox(nullptr, u"Parl新版，已升级完毕！", kCaption, platform::MB_OK);
}

void TellNotInstalled(FailureReason reason, const std::string& detail)
{
    // The reason's name and the raw UTF-8 detail go to standard error, separated by a space.
    std::fprintf(stderr, "upgrade: not installed: %s %s\n", handover::ReasonName(reason), detail.c_str());
    // The reason text goes on a line of its own below the headline.
    platform::ShowSystemMessageBox(nullptr, u"Parl新版未能安装，本次使用当前版本。\n" + ReasonText(reason, detail),
                                   kCaption, platform::MB_OK | platform::MB_ICONWARNING);
}
