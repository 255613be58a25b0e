#include "patchtrust/PatchList.h"

namespace patchtrust {

const char* DescribeVerdict(ListVerdict verdict)
{
    switch (verdict) {
    case ListVerdict::Verified:
        return "is accepted";
    case ListVerdict::Unreadable:
        return "cannot be read";
    case ListVerdict::Malformed:
        return "is not a well-formed signed patch list";
    case ListVerdict::BadSignature:
        return "is not signed with this installation's patch key";
    }
    return "is refused";
}

const char* DescribeVerdict(FileVerdict verdict)
{
    switch (verdict) {
    case FileVerdict::Matches:
        return "matches";
    case FileVerdict::Unreadable:
        return "cannot be read";
    case FileVerdict::WrongLength:
        return "has another length than the list gives";
    case FileVerdict::WrongDigest:
        return "has another SHA-256 than the list gives";
    }
    return "is refused";
}

} // namespace patchtrust
