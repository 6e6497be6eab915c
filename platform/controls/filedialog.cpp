#include "platform/controls/filedialog.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "core/cyrillic.h"
#include "platform/controls/history.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/formatstr.h"
#include "platform/terminal/keys.h"
#include "platform/views/button.h"
#include "platform/views/hotkeys.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/texts.h"

namespace ui {

namespace {

std::string ShownEntryName(const files::DirEntry& e) { return e.directory ? e.name + "/" : e.name; }

uint16_t ErrorBox(std::string_view text) { return MessageBox(text, mfError | mfOKButton); }

}  // namespace

// ---- FileList ----

FileList::FileList(const Rect& bounds, ScrollBar* bar) : ListViewer(bounds, 2, nullptr, bar) {}

void FileList::setEntries(std::vector<files::DirEntry> entries) {
    entries_ = std::move(entries);
    // Two columns while every name fits in one; a longer name ("Зарплата 2026.MIB") is shown
    // in full in a single column of the whole width, never cut.
    const int twoColumnText = size.x / 2 - 2;
    const bool fits = std::all_of(entries_.begin(), entries_.end(), [&](const files::DirEntry& e) {
        return static_cast<int>(ShownEntryName(e).size()) <= twoColumnText;
    });
    numCols = fits ? 2 : 1;
    if (vScrollBar) vScrollBar->setStep(std::max(numCols == 1 ? size.y - 1 : size.y * numCols, 1), 1);
    focused = 0;
    topItem = 0;
    setRange(static_cast<int>(entries_.size()));
    if (range == 0 && owner) SendMessage(owner, evBroadcast, cmFileFocused, nullptr);
}

const files::DirEntry* FileList::entry(int i) const {
    return i >= 0 && i < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

std::string FileList::getText(int item, int maxLen) const {
    const files::DirEntry* e = entry(item);
    return e ? ShownEntryName(*e).substr(0, static_cast<std::size_t>(std::max(maxLen, 0))) : std::string();
}

void FileList::focusItem(int item) {
    ListViewer::focusItem(item);
    if (owner) SendMessage(owner, evBroadcast, cmFileFocused, const_cast<files::DirEntry*>(entry(item)));
}

void FileList::selectItem(int item) {
    if (owner) SendMessage(owner, evBroadcast, cmFileDoubleClicked, const_cast<files::DirEntry*>(entry(item)));
}

void FileList::setState(uint16_t f, bool enable) {
    ListViewer::setState(f, enable);
    // Coming into the list shows its focused entry in the name line.
    if (f == sfFocused && enable && range > 0) focusItem(focused);
}

// ---- FileInfoPane ----

FileInfoPane::FileInfoPane(const Rect& bounds) : View(bounds) { eventMask |= evBroadcast; }

std::string FileInfoLine(const files::DirEntry& e, int width) {
    std::tm t{};
    const std::time_t when = e.modified;
    localtime_r(&when, &t);
    const std::string_view month = texts::kShortMonths[static_cast<std::size_t>(std::clamp(t.tm_mon, 0, 11))];
    std::string line = e.directory ? svc::FormatStr(texts::kDirectoryInfoFormat, e.name, texts::kSubdirectory,
                                                    t.tm_mday, month, t.tm_year + 1900, t.tm_hour, t.tm_min)
                                   : svc::FormatStr(texts::kFileInfoFormat, e.name, e.size, t.tm_mday, month,
                                                    t.tm_year + 1900, t.tm_hour, t.tm_min);
    if (width <= 0 || static_cast<int>(line.size()) <= width) return line;
    // A long name: the size (or the word for a subdirectory) follows it after one blank, and
    // only what still does not fit is taken off the name, so that the date and time stay.
    const std::string what = e.directory ? std::string(texts::kSubdirectory) : std::to_string(e.size);
    const std::string tail =
        svc::FormatStr(" %s %2d %-4s %4d %2d:%02d ", what, t.tm_mday, month, t.tm_year + 1900, t.tm_hour, t.tm_min);
    const auto room = static_cast<std::size_t>(std::max(width - 1 - static_cast<int>(tail.size()), 0));
    return " " + e.name.substr(0, room) + tail;
}

void FileInfoPane::draw() {
    const uint8_t color = getColor(Role::InfoPane);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', color, size.x);
        if (y == 0) b.moveStr(1, path, color);
        if (y == 1 && hasEntry) b.moveStr(0, FileInfoLine(entry, size.x), color);
        writeLine(0, y, size.x, 1, b);
    }
}

void FileInfoPane::handleEvent(Event& e) {
    View::handleEvent(e);
    if (e.what == evBroadcast && e.message.command == cmFileFocused) {
        const auto* p = static_cast<const files::DirEntry*>(e.message.infoPtr);
        hasEntry = p != nullptr;
        if (p) entry = *p;
        drawView();
    }
}

// ---- the name check ----

bool ValidFileName(std::string_view name, std::string_view baseDir) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    // "\" as a character of its own when the name exists so: then its directory does too.
    if (files::Exists(files::ExpandPath(name, baseDir, false))) return true;
    std::string dir, rest;
    files::SplitPath(name, dir, rest);
    return dir.empty() || files::IsDirectory(files::ExpandPath(dir, baseDir));
}

// ---- FileDialog ----

namespace {

// The name line of the file dialog: it shows the entry focused in the list while the list has
// the focus (a directory with the wildcard, so that accepting it opens the directory).
class FileInputLine : public InputLine {
public:
    FileInputLine(const Rect& r, int maxLen, const std::string& wildCard) : InputLine(r, maxLen), wildCard_(wildCard) {
        eventMask |= evBroadcast;
    }
    void handleEvent(Event& e) override {
        InputLine::handleEvent(e);
        if (e.what == evBroadcast && e.message.command == cmFileFocused && !(state & sfSelected)) {
            if (const auto* p = static_cast<const files::DirEntry*>(e.message.infoPtr))
                setText(p->directory ? p->name + "/" + wildCard_ : p->name);
        }
    }

private:
    const std::string& wildCard_;
};

}  // namespace

FileDialog::FileDialog(std::string_view wildCard, std::string_view title, std::string_view inputLabel, uint16_t opts,
                       uint16_t historyId, std::string_view startDir)
    : Dialog(Rect(0, 0, 50, 20), title), wildCard_(wildCard) {
    options |= ofCentered;
    directory_ = files::ExpandPath(startDir.empty() ? files::CurrentDirectory() : std::string(startDir), "/", false);

    fileName = new FileInputLine(Rect(3, 3, 31, 4), 79, wildCard_);
    fileName->setText(wildCard_);
    insert(fileName);
    insert(new Label(Rect(2, 2, 3 + ShownLength(inputLabel), 3), inputLabel, fileName));
    insert(new History(Rect(31, 3, 34, 4), fileName, historyId));

    auto* bar = new ScrollBar(Rect(3, 15, 34, 16));
    insert(bar);
    fileList = new FileList(Rect(3, 6, 34, 15), bar);
    insert(fileList);
    insert(new Label(Rect(2, 5, 10, 6), texts::kFilesLabel, fileList));

    int y = 3;
    bool defaultTaken = false;
    auto button = [&](std::string_view caption, uint16_t command) {
        const uint8_t flags = defaultTaken ? bfNormal : bfDefault;
        defaultTaken = true;
        insert(new Button(Rect(36, y, 47, y + 2), caption, command, flags));
        y += 2;
    };
    if (opts & fdOpenButton) button(texts::kOpenButton, cmFileOpen);
    if (opts & fdOKButton) button(texts::kButtonCaptions[texts::bcOK], cmFileOpen);
    if (opts & fdReplaceButton) button(texts::kReplaceButton, cmFileReplace);
    if (opts & fdClearButton) button(texts::kClearButton, cmFileClear);
    defaultTaken = true;
    button(texts::kButtonCaptions[texts::bcCancel], cmCancel);
    if (opts & fdHelpButton) button(texts::kButtonCaptions[texts::bcHelp], cmHelp);

    infoPane = new FileInfoPane(Rect(1, 17, 49, 19));
    insert(infoPane);
    fileName->select();
    readDirectory(directory_);
}

bool FileDialog::readDirectory(const std::string& dir) {
    std::vector<files::DirEntry> entries;
    bool truncated = false;
    if (!files::ReadDirectoryEntries(dir, wildCard_, maxEntries, entries, truncated)) {
        ErrorBox(texts::kInvalidDrive);
        return false;
    }
    directory_ = dir;
    infoPane->path = files::WithSeparator(directory_) + wildCard_;
    infoPane->hasEntry = false;
    fileList->setEntries(std::move(entries));
    infoPane->drawView();
    if (truncated) ErrorBox(texts::kTooManyFiles);
    return true;
}

const files::DirEntry* FileDialog::pickedEntry() const {
    return hasPicked_ && fileName->text() == pickedText_ ? &picked_ : nullptr;
}

std::string FileDialog::getFileName() const {
    if (const files::DirEntry* e = pickedEntry(); e && !e->directory) return files::WithSeparator(directory_) + e->name;
    std::string typed = files::WithWildCardExtension(fileName->text(), wildCard_);
    return files::ResolvePathCase(files::ExpandTyped(typed, directory_));
}

void FileDialog::handleEvent(Event& e) {
    Dialog::handleEvent(e);
    if (e.what == evCommand) {
        switch (e.message.command) {
            case cmFileOpen:
            case cmFileReplace:
            case cmFileClear:
                endModal(e.message.command);
                clearEvent(e);
                break;
            default: break;
        }
    } else if (e.what == evBroadcast && e.message.command == cmFileDoubleClicked) {
        // Choosing an entry in the list works as the default button.
        clearEvent(e);
        putEvent(Event::command(cmOK));
    } else if (e.what == evBroadcast && e.message.command == cmFileFocused && !(fileName->state & sfSelected)) {
        // The name line now shows this entry (FileInputLine put it there).
        hasPicked_ = e.message.infoPtr != nullptr;
        if (hasPicked_) {
            picked_ = *static_cast<const files::DirEntry*>(e.message.infoPtr);
            pickedText_ = fileName->text();
        }
    }
}

bool FileDialog::valid(uint16_t command) {
    if (command == cmValid || command == cmCancel || command == cmClose) return Dialog::valid(command);
    if (const files::DirEntry* e = pickedEntry()) {
        if (!e->directory) return true;
        // A directory of the list: shown with the wildcard, whatever its name holds.
        const std::string target = files::ExpandPath(files::WithSeparator(directory_) + e->name, "/", false);
        if (files::IsDirectory(target)) readDirectory(target);
        else ErrorBox(texts::kInvalidDrive);
        fileName->setText(wildCard_);
        fileName->select();
        return false;
    }
    const std::string typed = files::NormalizeSeparators(fileName->text());
    // A wildcard: the list shows that directory and mask.
    std::string dir, rest;
    files::SplitPath(typed, dir, rest);
    if (files::HasWildcards(typed)) {
        const std::string target =
            dir.empty() ? directory_ : files::ResolvePathCase(files::ExpandPath(dir, directory_));
        if (!files::IsDirectory(target)) {
            ErrorBox(texts::kInvalidDrive);
            return false;
        }
        wildCard_ = rest;
        readDirectory(target);
        fileName->setText(wildCard_);
        fileName->select();
        return false;
    }
    if (typed.empty()) return false;
    const std::string full = files::ResolvePathCase(files::ExpandTyped(fileName->text(), directory_));
    const bool named = typed.back() == '/';
    if (files::IsDirectory(full) || named) {
        if (!files::IsDirectory(full)) {
            ErrorBox(texts::kInvalidDrive);
            return false;
        }
        readDirectory(full);
        fileName->setText(wildCard_);
        fileName->select();
        return false;
    }
    if (!ValidFileName(fileName->text(), directory_)) {
        ErrorBox(texts::kInvalidFileName);
        return false;
    }
    return true;
}

// ---- DirListBox ----

DirListBox::DirListBox(const Rect& bounds, ScrollBar* bar) : ListViewer(bounds, 1, nullptr, bar) {}

void DirListBox::newDirectory(const std::string& dir) {
    dir_ = files::ExpandPath(dir, "/", false);
    items_.clear();
    items_.push_back({std::string(texts::kDrives), "/"});
    std::vector<std::string> parts;
    for (std::size_t i = 1; i < dir_.size();) {
        std::size_t j = dir_.find('/', i);
        if (j == std::string::npos) j = dir_.size();
        parts.push_back(dir_.substr(i, j - i));
        i = j + 1;
    }
    std::vector<std::string> children;
    files::ReadSubdirectories(dir_, children);
    std::string path;
    std::string indent;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        path += "/" + parts[k];
        const bool last = k + 1 == parts.size();
        // ┬ where the path goes on below this line.
        const std::string branch = (!last || !children.empty()) ? "\xC0\xC4\xC2" : "\xC0\xC4\xC4";
        items_.push_back({indent + branch + parts[k], path});
        indent += "  ";
    }
    const int current = static_cast<int>(items_.size()) - 1;
    for (std::size_t k = 0; k < children.size(); ++k) {
        const std::string branch = k + 1 == children.size() ? "\xC0\xC4\xC4" : "\xC3\xC4\xC4";
        items_.push_back({indent + branch + children[k], files::WithSeparator(dir_) + children[k]});
    }
    focused = 0;
    topItem = 0;
    setRange(static_cast<int>(items_.size()));
    focusItemNum(current);
}

std::string DirListBox::getText(int item, int maxLen) const {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<std::size_t>(item)].text.substr(0, static_cast<std::size_t>(std::max(maxLen, 0)));
}

void DirListBox::selectItem(int) { putEvent(Event::command(cmChangeDir)); }

// ---- ChDirDialog ----

ChDirDialog::ChDirDialog(uint16_t opts, uint16_t historyId, std::string_view startDir)
    : Dialog(Rect(0, 0, 50, 19), texts::kChDirTitle) {
    options |= ofCentered;
    startDir_ = files::ExpandPath(startDir.empty() ? files::CurrentDirectory() : std::string(startDir), "/", false);

    dirInput = new InputLine(Rect(3, 3, 34, 4), 79);
    insert(dirInput);
    insert(new Label(Rect(2, 2, 19, 3), texts::kChDirNameLabel, dirInput));
    insert(new History(Rect(34, 3, 37, 4), dirInput, historyId));

    auto* bar = new ScrollBar(Rect(34, 6, 35, 17));
    insert(bar);
    dirList = new DirListBox(Rect(3, 6, 34, 17), bar);
    insert(dirList);
    insert(new Label(Rect(2, 5, 10, 6), texts::kChDirTreeLabel, dirList));

    insert(new Button(Rect(37, 6, 48, 8), texts::kButtonCaptions[texts::bcOK], cmOK, bfDefault));
    insert(new Button(Rect(37, 9, 48, 11), texts::kChDirButton, cmChangeDir, bfNormal));
    insert(new Button(Rect(37, 12, 48, 14), texts::kRevertButton, cmRevert, bfNormal));
    if (opts & cdHelpButton)
        insert(new Button(Rect(37, 15, 48, 17), texts::kButtonCaptions[texts::bcHelp], cmHelp, bfNormal));
    setUpDialog(startDir_);
    dirInput->select();
}

void ChDirDialog::setUpDialog(const std::string& dir) {
    dirList->newDirectory(dir);
    dirInput->setText(dirList->directory());
    dirInput->selectAll(dirInput->getState(sfSelected));
}

void ChDirDialog::handleEvent(Event& e) {
    Dialog::handleEvent(e);
    if (e.what != evCommand) return;
    switch (e.message.command) {
        case cmChangeDir: {
            const int i = dirList->focused;
            if (i >= 0 && i < static_cast<int>(dirList->items().size())) {
                const std::string path = dirList->items()[static_cast<std::size_t>(i)].path;
                if (files::IsDirectory(path)) setUpDialog(path);
                else ErrorBox(texts::kInvalidDirectory);
            }
            dirList->select();
            clearEvent(e);
            break;
        }
        case cmRevert:
            setUpDialog(startDir_);
            clearEvent(e);
            break;
        default: break;
    }
}

bool ChDirDialog::valid(uint16_t command) {
    if (command != cmOK) return Dialog::valid(command);
    const std::string dir = files::ResolvePathCase(files::ExpandTyped(dirInput->text(), dirList->directory()));
    if (!files::IsDirectory(dir) || ::chdir(files::ToFs(dir).c_str()) != 0) {
        ErrorBox(texts::kInvalidDirectory);
        dirInput->select();
        return false;
    }
    return true;
}

}  // namespace ui
