// The desks' words for what the data floors report about a file: a file open for reading only,
// another desk's write lock, a rescue copy, and the list file's questions and errors. cp866,
// with the message box marks (03h centres a line, 0Dh ends one, "~" highlights); paytool shows
// the same texts without the marks, on one line. The floors below return what happened
// (core/fileguard.h, payorders/data/orderfile.h); only here is it put into words.
#pragma once

#include <string>
#include <string_view>

#include "core/fileguard.h"
#include "payorders/data/messagetext.h"
#include "payorders/data/orderfile.h"

namespace desk {

// Shown before the file's name in its window's title or the database row (before, so that a
// long name cut at the end still leaves it in view).
std::string_view ReadOnlyMark();
// The refusal of a save, with the file's name.
std::string ReadOnlySaveText(std::string_view name);
// The process holding a lock as the question names it ("payorders, процесс 1234"); empty when
// it is not known.
std::string LockHolderText(const core::LockHolder& holder);
// The question of the second opener, with the file's name and the holder.
std::string LockedFileQuestion(std::string_view name, const core::LockHolder& holder);
// The rescue copy's usual name is taken (PlantedRescueCopy): what that means, and where this
// desk's copy goes instead (`place`, file system bytes; left out when empty).
std::string PlantedRescueCopyText(std::string_view name, std::string_view place);
// The question of the open when a newer rescue copy is found, with the file's name.
std::string RescueCopyQuestion(std::string_view name);

// The list file's own texts, with the file name.
std::string NotFoundQuestionText(std::string_view name);
std::string CannotCreateText(std::string_view name);
std::string LoadErrorText(std::string_view name);
std::string WriteErrorText(std::string_view name);
std::string RequisitesIgnoredText(std::string_view name);
std::string SaveChangesQuestionText(std::string_view name);

// The text of any notice of an open list file.
std::string OrderFileNoticeText(const orders::OrderFileNotice& notice);

}  // namespace desk
