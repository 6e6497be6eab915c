// The file-open dialog and the change-directory dialog.
//
// File dialog: a name line with the caller's label and history list, the files of the
// directory that match the wildcard and its subdirectories (with ".."), the directory with the
// wildcard above an information line about the focused entry, and the buttons the caller asks
// for ("Сброс" always). A typed wildcard or directory changes what the list shows instead of
// ending the dialog; a name is accepted only if it passes the name check, and the dialog then
// gives its full name. A name picked from the list is taken as the entry's own, whatever
// characters it holds.
//
// Change-directory dialog: a name line, the tree from "Диски" (the root) down to the directory
// and its subdirectories, "&Сменить" (go to the directory focused in the tree), "&Возврат"
// (back to the directory the dialog began in); on "&Готово" it makes the typed directory the
// process's current directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/filenames.h"
#include "platform/controls/inputline.h"
#include "platform/controls/listviewer.h"
#include "platform/views/dialog.h"

namespace ui {

enum FileDialogOptions : uint16_t {
    fdOKButton = 0x0001,
    fdOpenButton = 0x0002,
    fdReplaceButton = 0x0004,
    fdClearButton = 0x0008,
    fdHelpButton = 0x0010,
};

enum ChDirOptions : uint16_t { cdNormal = 0x0000, cdHelpButton = 0x0001 };

// Commands of the file dialogs: the buttons' and the broadcasts between their views.
enum : uint16_t {
    cmFileOpen = 800,
    cmFileReplace = 801,
    cmFileClear = 802,
    cmChangeDir = 804,
    cmRevert = 805,
    cmFileFocused = 806,        // broadcast, info: the focused DirEntry
    cmFileDoubleClicked = 807,  // broadcast, info: the chosen DirEntry
};

// The list of the file dialog, in two columns; its scroll bar follows the focused entry.
class FileList : public ListViewer {
public:
    FileList(const Rect& bounds, ScrollBar* bar);
    void setEntries(std::vector<files::DirEntry> entries);
    const std::vector<files::DirEntry>& entries() const { return entries_; }
    const files::DirEntry* entry(int i) const;
    std::string getText(int item, int maxLen) const override;
    void focusItem(int item) override;
    void selectItem(int item) override;
    void setState(uint16_t flags, bool enable) override;

private:
    std::vector<files::DirEntry> entries_;
};

// The two lines under the list: the directory with the wildcard, and the focused entry.
class FileInfoPane : public View {
public:
    explicit FileInfoPane(const Rect& bounds);
    void draw() override;
    void handleEvent(Event& e) override;
    std::string path;  // directory and wildcard, cp866
    files::DirEntry entry;
    bool hasEntry = false;
};

// The information line of an entry: " %-12s %-12s %2d %-4s %4d %2d:%02d " with "Подкаталог"
// for a directory, the size for a file. Given the pane's width, a longer line packs: the size
// after one blank, and the name cut only as far as the date and time need.
std::string FileInfoLine(const files::DirEntry& e, int width = 0);
// The name check of the dialog: the directory part, if any, must exist. Any other character
// Linux allows in a name is taken: blanks, Cyrillic, punctuation ("\" typed is a separator, see
// files::expandTyped).
bool ValidFileName(std::string_view cp866Name, std::string_view baseDir);

class FileDialog : public Dialog {
public:
    // At most this many entries are listed; more give the "too many files" message.
    static inline std::size_t maxEntries = 16000;

    FileDialog(std::string_view wildCard, std::string_view title, std::string_view inputLabel, uint16_t options,
               uint16_t historyId, std::string_view startDir = {});

    // The name accepted, made absolute (cp866).
    std::string getFileName() const;
    const std::string& directory() const { return directory_; }
    const std::string& wildCard() const { return wildCard_; }

    void handleEvent(Event& e) override;
    bool valid(uint16_t command) override;

    InputLine* fileName = nullptr;
    FileList* fileList = nullptr;
    FileInfoPane* infoPane = nullptr;

private:
    // Shows the directory; false (after the message) when it cannot be read.
    bool readDirectory(const std::string& dir);
    // The entry of the list that the name line shows unchanged since the list put it there:
    // then the name is the entry's own, every character as it is (a "\", "*" or "?" of a
    // name Linux allows), not a typed one.
    const files::DirEntry* pickedEntry() const;

    std::string directory_;  // absolute, cp866
    std::string wildCard_;
    files::DirEntry picked_;
    std::string pickedText_;
    bool hasPicked_ = false;
};

// One line of the tree and the directory it stands for.
struct DirTreeItem {
    std::string text;  // as shown, with the tree's lines
    std::string path;  // absolute, cp866
};

class DirListBox : public ListViewer {
public:
    DirListBox(const Rect& bounds, ScrollBar* bar);
    // Builds the tree down to dir and its subdirectories, the focus on dir itself.
    void newDirectory(const std::string& dir);
    const std::vector<DirTreeItem>& items() const { return items_; }
    const std::string& directory() const { return dir_; }
    std::string getText(int item, int maxLen) const override;
    void selectItem(int item) override;

private:
    std::vector<DirTreeItem> items_;
    std::string dir_;
};

class ChDirDialog : public Dialog {
public:
    ChDirDialog(uint16_t options, uint16_t historyId, std::string_view startDir = {});

    void handleEvent(Event& e) override;
    bool valid(uint16_t command) override;

    InputLine* dirInput = nullptr;
    DirListBox* dirList = nullptr;

private:
    void setUpDialog(const std::string& dir);
    std::string startDir_;
};

}  // namespace ui
