// desk-monkey: a seeded stream of random keys, typed text, mouse clicks, drags, the wheel, Alt
// taps and screen resizes driven into one of the desks on the headless screen, as a user who
// hits everything would, with the desk's invariants checked after every step:
//   - nothing crashes (run under ASan and UBSan in the sanitizer build);
//   - the screen is the backend's size, the cursor on it, the desk's rows inside it and every
//     window at least partly on the desktop;
//   - a data file on disk changes only through a save: whenever it changed it reads, and it is
//     what the desk holds (the list or database of its window, no longer marked changed, or as
//     it was last seen when the window closed); a new file (a list created under a typed name)
//     reads as one of the desk's, a bank export reads as an exchange file, and no other file
//     (a save's temporary file) is left;
//   - the desk never hangs: a run that takes no step for a minute fails (a loop that waits
//     for input asks for its next step, so only a loop that spins without waiting trips it).
// Outside programs and printing are stubbed (the program starter reports success without
// starting anything, the printer takes every byte); a quit ends the desk, which is started
// again on the same files, as a user would.
//
// The desk runs in a fresh directory with the demo files, and may write nowhere else: Landlock
// confines every write of the process to that directory (a random walk through the file
// dialogs would otherwise create files wherever it lands). Without Landlock the run is skipped.
// The run is a child process, so that its parent, outside the sandbox, removes the directory.
//
//   desk-monkey payorders|pelvaro [--seed N] [--steps N] [--trace]
// Exit 0: every step held; 1: a broken invariant (the seed, the step and the last events are
// printed); 2: a wrong command line; 77: no sandbox, nothing run.
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "core/clock.h"
#include "core/cp866.h"
#include "payorders/data/bankexchange.h"
#include "payorders/data/orderfile.h"
#include "payorders/desk/orderdeskapp.h"
#include "payorders/desk/orderlistwindow.h"
#include "payorders/desk/printorder.h"
#include "payroll/data/employeefile.h"
#include "payroll/shell/outside.h"
#include "payroll/shell/payrolldeskapp.h"
#include "payroll/tables/databaseview.h"
#include "platform/terminal/headless.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"
#include "print/destination.h"
#include "print/printerstate.h"
#include "tools/demo-data/department.h"
#include "tools/demo-data/orders.h"

namespace fs = std::filesystem;

namespace {

// Seconds without a step after which the desk counts as hung (a step takes milliseconds, under
// the sanitizers too).
constexpr int kHangSeconds = 60;

// ---- the sandbox ----

bool ConfineWritesTo(const fs::path& dir) {
#ifdef LANDLOCK_CREATE_RULESET_VERSION
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return false;
    uint64_t handled = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                       LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                       LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                       LANDLOCK_ACCESS_FS_MAKE_SYM;
#ifdef LANDLOCK_ACCESS_FS_REFER
    if (abi >= 2) handled |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
    if (abi >= 3) handled |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = handled;
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0) return false;
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = handled;
    beneath.parent_fd = ::open(dir.c_str(), O_PATH | O_CLOEXEC);
    const bool ok = beneath.parent_fd >= 0 &&
                    syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0 &&
                    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
                    syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    if (beneath.parent_fd >= 0) ::close(beneath.parent_fd);
    ::close(ruleset);
    return ok;
#else
    (void)dir;
    return false;
#endif
}

std::string ReadFile(const fs::path& p, bool& exists) {
    std::ifstream in(p, std::ios::binary);
    exists = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

// A printer that takes everything, ready at once.
class TakesEverything final : public print::PrintDestination {
public:
    bool Put(uint8_t) override { return true; }
    uint8_t Status() override { return print::kStatusSelected | print::kStatusNotBusy; }
};

// ---- the desks ----

// One desk under test: its application on a backend, the data files it works on, and how to
// read what it holds of them.
class Desk {
public:
    virtual ~Desk() = default;
    virtual ui::Application& app() = 0;
    // Opens the files as the command line would.
    virtual void start() = 0;
    // Whether the bytes are a whole bank export of the desk (an exchange file that reads).
    virtual bool isExport(const std::string& bytes) const {
        (void)bytes;
        return false;
    }
    // True with the content a file of the desk's kind holds, in a form to compare; false when
    // it does not read.
    virtual bool readsAs(const std::string& bytes, const fs::path& path, std::string& content) const = 0;
    // What the desk holds of a file: the content of every window on it (a list may be open in
    // two windows), and whether that window has unsaved changes.
    struct Held {
        std::string content;
        bool changed = false;
    };
    virtual std::vector<Held> holds(const fs::path& path) = 0;
};

class OrdersDesk final : public Desk {
public:
    OrdersDesk(term::HeadlessBackend& backend, std::vector<fs::path> files) : files_(std::move(files)), app_(backend) {}
    ui::Application& app() override { return app_; }
    void start() override {
        for (const auto& f : files_) app_.openList(f.string());
    }
    bool isExport(const std::string& bytes) const override {
        orders::ExchangeFile file;
        orders::ExchangeFault fault;
        return orders::ParseExchangeFile(bytes, file, fault) == core::IoStatus::Ok;
    }
    bool readsAs(const std::string& bytes, const fs::path&, std::string& content) const override {
        auto list = orders::ParseOrderFile(bytes);
        if (!list) return false;
        content = orders::OrderFileImage(*list);
        return true;
    }
    std::vector<Held> holds(const fs::path& path) override {
        std::vector<Held> held;
        if (!app_.desktop) return held;
        for (ui::View* v : app_.desktop->subviews()) {
            auto* w = dynamic_cast<orders::OrderListWindow*>(v);
            if (w && w->list() && fs::path(w->file().path()) == path)
                held.push_back({orders::OrderFileImage(*w->list()), w->list()->modified()});
        }
        return held;
    }

private:
    std::vector<fs::path> files_;
    orders::OrderDeskApp app_;
};

// A database as bytes to compare: the counter, the reserved blocks, the period table and every
// employee's stored part (what a save writes).
std::string DatabaseContent(const payroll::EmployeeFile& f) {
    std::string s;
    auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    add(&f.lastPersonnelNo, sizeof f.lastPersonnelNo);
    add(f.reservedA().data(), f.reservedA().size());
    add(f.reservedB().data(), f.reservedB().size());
    add(f.periodTable().bytes.data(), f.periodTable().bytes.size());
    for (int i = 0; i < f.count(); ++i) add(f.at(i)->storedBytes(), payroll::kStoredSize);
    return s;
}

class PayrollDesk final : public Desk {
public:
    PayrollDesk(term::HeadlessBackend& backend, std::vector<fs::path> files)
        : files_(std::move(files)), app_(backend) {}
    ui::Application& app() override { return app_; }
    void start() override {
        std::vector<std::string> params;
        for (const auto& f : files_) params.push_back(f.string());
        app_.start(params);
    }
    bool readsAs(const std::string&, const fs::path& path, std::string& content) const override {
        auto f = payroll::EmployeeFile::open(path.string(), payroll::EmployeeFile::Access::ReadOnly);
        if (f->status() != core::IoStatus::Ok) return false;
        content = DatabaseContent(*f);
        return true;
    }
    std::vector<Held> holds(const fs::path& path) override {
        payroll::DatabaseView* db = payroll::DatabaseView::current();
        if (!db || !db->file() || fs::path(db->file()->fileName()) != path) return {};
        return {{DatabaseContent(*db->file()), db->file()->modified}};
    }
    void end() { app_.saveDesktop(); }

private:
    std::vector<fs::path> files_;
    payroll::PayrollDeskApp app_;
};

// ---- the monkey ----

class Monkey {
public:
    Monkey(std::string desk, uint64_t seed, int steps, fs::path dir, std::vector<fs::path> files)
        : deskName_(std::move(desk)), seed_(seed), steps_(steps), rng_(seed), dir_(std::move(dir)),
          files_(std::move(files)) {}

    int progress() const { return progress_.load(); }

    int run() {
        for (const auto& f : files_) {
            bool exists = false;
            Seen s;
            s.disk = ReadFile(f, exists);
            seen_[f] = s;
            if (!exists) return Failed("a demo file is missing: " + f.string());
        }
        startDesk();
        for (auto& [path, seen] : seen_) {
            std::string content;
            if (!desk_->readsAs(seen.disk, path, content)) return Failed("a demo file does not read: " + path.string());
            if (seen.contents.empty()) seen.contents.push_back(content);
        }
        check();
        while (step_ < steps_ && !broken_) {
            if (driver_->quit()) {
                restart();
                check();
                continue;
            }
            if (driver_->stepsLeft() == 0) driver_->then(modalStep_);
            modalRun_ = 0;
            ++step_;
            pushRandom();
            driver_->runUntilIdle();
            check();
        }
        if (broken_) return 1;
        stopDesk();
        check();  // the files as the last desk left them
        return broken_ ? 1 : 0;
    }

private:
    struct Seen {
        std::string disk;                   // the bytes on disk when last checked
        std::vector<std::string> contents;  // what its windows held then (the disk's while none)
    };

    void startDesk() {
        backend_ = std::make_unique<term::HeadlessBackend>(80, 25);
        if (deskName_ == "payorders") desk_ = std::make_unique<OrdersDesk>(*backend_, files_);
        else desk_ = std::make_unique<PayrollDesk>(*backend_, files_);
        driver_ = std::make_unique<ui::HeadlessDriver>(desk_->app(), *backend_);
        modalStep_ = [this] {
            // A modal loop wants input: check, then give it the next step (none once the steps
            // are used up, and the loops end as if Esc had been pressed).
            check();
            if (broken_ || step_ >= steps_) return;
            ++step_;
            ++modalSteps_;
            // The longer a dialog holds the monkey, the likelier it gives up as a user would.
            if (pick(100) < std::min(50, ++modalRun_)) {
                log("key Esc (giving up on the dialog)");
                backend_->pushScript("Esc");
            } else {
                pushRandom();
            }
            driver_->then(modalStep_);
        };
        driver_->then(modalStep_);
        desk_->start();
        driver_->runUntilIdle();
    }

    void stopDesk() {
        if (auto* p = dynamic_cast<PayrollDesk*>(desk_.get())) p->end();
        driver_.reset();
        desk_.reset();
        backend_.reset();
    }

    void restart() {
        log("-- the desk quit; started again");
        ++restarts_;
        stopDesk();
        startDesk();
    }

    // ---- input ----

    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

    void log(std::string what) {
        if (trace) std::fprintf(stderr, "step %d: %s%s\n", step_, what.c_str(), windowsNow().c_str());
        recent_.push_back("step " + std::to_string(step_) + ": " + std::move(what));
        if (recent_.size() > 400) recent_.pop_front();
    }

    void pushRandom() {
        term::HeadlessBackend& b = *backend_;
        const int w = b.width(), h = b.height();
        const int kind = pick(100);
        if (kind < 40) {
            static const std::vector<std::string> keys = [] {
                std::vector<std::string> k = {
                    "Enter",     "Esc",           "Tab",       "Shift+Tab", "Backspace", "Space",      "Up",
                    "Down",      "Left",          "Right",     "Home",      "End",       "PgUp",       "PgDn",
                    "Ins",       "Del",           "Ctrl+PgUp", "Ctrl+PgDn", "Ctrl+Left", "Ctrl+Right", "Ctrl+Home",
                    "Ctrl+End",  "Ctrl+Ins",      "Shift+Ins", "Shift+Del", "Ctrl+Del",  "Ctrl+Enter", "Alt+Esc",
                    "Alt+Space", "Alt+Backspace", "Ctrl+Up",   "Ctrl+Down"};
                for (int f = 1; f <= 10; ++f)
                    for (const char* m : {"", "Shift+", "Ctrl+", "Alt+"})
                        k.push_back(std::string(m) + "F" + std::to_string(f));
                for (char c = 'A'; c <= 'Z'; ++c) {
                    k.push_back(std::string("Alt+") + c);
                    k.push_back(std::string("Ctrl+") + c);
                }
                for (char c = '0'; c <= '9'; ++c) k.push_back(std::string("Alt+") + c);
                return k;
            }();
            const std::string& key = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
            log("key " + key);
            b.pushScript(key);
        } else if (kind < 65) {
            static const std::vector<std::string> chars = [] {
                std::vector<std::string> c;
                for (std::string_view s : {"0123456789", "abcxyzOo.,-+* /\\:?\"'", "ИВАНОВпетровЁжщ№"}) {
                    for (std::size_t i = 0; i < s.size();) {
                        char32_t u;
                        const std::size_t n = core::cp866::DecodeUtf8(s.substr(i), u);
                        c.emplace_back(s.substr(i, n));
                        i += n;
                    }
                }
                return c;
            }();
            std::string text;
            for (int n = 1 + pick(4); n > 0; --n)
                text += chars[static_cast<std::size_t>(pick(static_cast<int>(chars.size())))];
            log("text \"" + text + "\"");
            b.pushText(text);
        } else if (kind < 90) {
            auto y = [&] {
                const int r = pick(10);
                return r < 2 ? 0 : r < 3 ? h - 1 : pick(h);
            };
            const int x0 = pick(w), y0 = y();
            const int how = pick(10);
            if (how < 5) {
                log("click " + std::to_string(x0) + "," + std::to_string(y0));
                b.pushClick(x0, y0);
            } else if (how < 6) {
                log("double click " + std::to_string(x0) + "," + std::to_string(y0));
                b.pushClick(x0, y0, true);
            } else if (how < 8) {
                const int x1 = pick(w), y1 = y();
                log("drag " + std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) + "," +
                    std::to_string(y1));
                b.pushDrag(x0, y0, x1, y1);
            } else if (how < 9) {
                term::MouseInput m;
                m.kind = pick(2) ? term::MouseInput::WheelUp : term::MouseInput::WheelDown;
                m.x = x0;
                m.y = y0;
                log("wheel " + std::to_string(x0) + "," + std::to_string(y0));
                b.pushMouse(m);
            } else {
                term::MouseInput m;
                m.kind = term::MouseInput::Down;
                m.x = x0;
                m.y = y0;
                m.changed = 2;  // the right button
                m.buttons = 2;
                b.pushMouse(m);
                m.kind = term::MouseInput::Up;
                m.buttons = 0;
                b.pushMouse(m);
                log("right click " + std::to_string(x0) + "," + std::to_string(y0));
            }
        } else if (kind < 94) {
            // Mostly the sizes the desks are made for; now and then a smaller one.
            int nw = 80 + pick(81), nh = 25 + pick(36);
            if (pick(6) == 0) {
                nw = 20 + pick(60);
                nh = 6 + pick(19);
            }
            log("resize " + std::to_string(nw) + "x" + std::to_string(nh));
            b.pushResize(nw, nh);
        } else if (kind < 98) {
            log("Alt tap");
            b.pushAltTap();
        } else {
            log("redraw");
            b.pushRedraw();
        }
    }

    // ---- the invariants ----

    // Where the windows are, for the trace.
    std::string windowsNow() {
        std::string out;
        if (!desk_ || !desk_->app().desktop) return out;
        for (ui::View* v : desk_->app().desktop->subviews())
            if (auto* w = dynamic_cast<ui::Window*>(v))
                out += "  [" + core::cp866::ToUtf8(w->title()) + " " + Describe(w->getBounds()) + "]";
        return out;
    }

    static std::string Describe(const ui::Rect& r) {
        return "(" + std::to_string(r.a.x) + "," + std::to_string(r.a.y) + ")-(" + std::to_string(r.b.x) + "," +
               std::to_string(r.b.y) + ")";
    }

    int Failed(const std::string& what) {
        broken_ = true;
        std::fprintf(stderr, "desk-monkey %s --seed %llu: step %d: %s\n", deskName_.c_str(),
                     static_cast<unsigned long long>(seed_), step_, what.c_str());
        std::fprintf(stderr, "the last events:\n");
        for (const auto& r : recent_) std::fprintf(stderr, "  %s\n", r.c_str());
        if (backend_) std::fprintf(stderr, "the screen:\n%s\n", backend_->text().c_str());
        return 1;
    }

    void check() {
        ++progress_;
        if (broken_) return;
        if (backend_) checkScreen();
        if (!broken_) checkFiles();
    }

    void checkScreen() {
        term::HeadlessBackend& b = *backend_;
        ui::Application& a = desk_->app();
        const int w = b.width(), h = b.height();
        if (b.screen().width() != w || b.screen().height() != h)
            return (void)Failed("the screen shown is " + std::to_string(b.screen().width()) + "x" +
                                std::to_string(b.screen().height()) + " on a " + std::to_string(w) + "x" +
                                std::to_string(h) + " terminal");
        if (a.size != ui::Point{w, h}) return (void)Failed("the application is not the screen's size");
        if (b.cursorShape() != term::CursorShape::Hidden &&
            (b.cursorX() < 0 || b.cursorX() >= w || b.cursorY() < 0 || b.cursorY() >= h))
            return (void)Failed("the cursor is off the screen");
        const ui::Rect screen = a.getExtent();
        // Below the 80 × 25 the desks are made for, a menu or a box may be larger than the
        // screen: then it must still be on it.
        const bool supported = w >= 80 && h >= 25;
        for (ui::View* v : a.subviews()) {
            ui::Rect r = v->getBounds();
            if (supported && (v == a.desktop || dynamic_cast<ui::Window*>(v) == nullptr)) {
                if (r.a.x < 0 || r.a.y < 0 || r.b.x > w || r.b.y > h)
                    return (void)Failed(std::string("a row of the desk (") + typeid(*v).name() +
                                        ") lies outside the screen: " + Describe(r) + " on " + std::to_string(w) + "x" +
                                        std::to_string(h));
            } else {
                r.intersect(screen);
                if (r.empty()) return (void)Failed("a window lies wholly off the screen");
            }
        }
        if (!a.desktop) return;
        const ui::Rect desk = a.desktop->getExtent();
        for (ui::View* v : a.desktop->subviews()) {
            auto* win = dynamic_cast<ui::Window*>(v);
            if (!win || !(v->state & ui::sfVisible)) continue;
            ui::Rect r = v->getBounds();
            r.intersect(desk);
            if (r.empty())
                return (void)Failed("the window \"" + core::cp866::ToUtf8(win->title()) +
                                    "\" lies wholly off the desktop: " + Describe(v->getBounds()) + " on a desktop " +
                                    Describe(a.desktop->getBounds()) + " of a " + std::to_string(w) + "x" +
                                    std::to_string(h) + " screen");
        }
    }

    void checkFiles() {
        // Every file in the directory: a data file of the desk that reads, or one that appears
        // meanwhile and reads (made by "create new"); anything else is left over.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_, ec)) {
            const fs::path& p = e.path();
            const std::string name = p.filename().string();
            if (seen_.count(p)) continue;
            if (EndsWithNoCase(name, "MIB2.DSK") || EndsWithNoCase(name, "MIB2.DSK.BAK")) continue;  // the desktop file
            // The version a save replaced, beside its file: one of the desk's files, whole.
            if (EndsWithNoCase(name, ".BAK") && seen_.count(p.parent_path() / p.stem())) {
                bool there = false;
                const std::string bytes = ReadFile(p, there);
                std::string content;
                if (there && backups_[p] != bytes && !desk_->readsAs(bytes, p, content))
                    return (void)Failed("a backup that does not read: " + name);
                backups_[p] = bytes;
                continue;
            }
            bool exists = false;
            Seen s;
            s.disk = ReadFile(p, exists);
            if (!exists) continue;  // gone again
            // The bank export the desk writes on request.
            if (desk_->isExport(s.disk)) {
                log("-- an export " + name);
                seen_[p] = s;
                exports_.insert(p);
                continue;
            }
            // A new file under whatever name was typed for it (the desk adds its extension only
            // to a name without one): it must read as one of the desk's files.
            std::string content;
            if (!desk_->readsAs(s.disk, p, content))
                return (void)Failed("a file the desk left that is not one of its files: " + name);
            s.contents.push_back(content);
            log("-- a new file " + name);
            ++newFiles_;
            seen_[p] = s;
        }
        for (auto& [path, seen] : seen_) {
            bool exists = false;
            const std::string disk = ReadFile(path, exists);
            if (!exists) return (void)Failed("a data file vanished: " + path.string());
            if (exports_.count(path)) {
                // Written again by a later export: still an export, whole.
                if (disk != seen.disk && !desk_->isExport(disk))
                    return (void)Failed("an export was overwritten by something else: " + path.string());
                seen.disk = disk;
                continue;
            }
            const std::vector<Desk::Held> held = desk_ ? desk_->holds(path) : std::vector<Desk::Held>{};
            if (disk != seen.disk) {
                std::string content;
                if (!desk_->readsAs(disk, path, content))
                    return (void)Failed("a data file changed and no longer reads: " + path.string());
                // Written by a save of one of its windows: that one holds it and is no longer
                // marked changed. With no window left, one of them saved it as it closed.
                bool found = false;
                if (!held.empty()) {
                    for (const auto& h : held) found |= !h.changed && h.content == content;
                    if (!found)
                        return (void)Failed("a data file changed, and no window on it holds that unchanged: " +
                                            path.string());
                } else {
                    for (const auto& c : seen.contents) found |= c == content;
                    if (!found)
                        return (void)Failed("a file changed at its close is not what its window held: " +
                                            path.string());
                }
                log("-- saved " + path.filename().string());
                ++saves_;
                seen.disk = disk;
            }
            if (!held.empty()) {
                seen.contents.clear();
                for (const auto& h : held) seen.contents.push_back(h.content);
            }
        }
    }

    std::string deskName_;
    uint64_t seed_;
    int steps_;
    std::mt19937_64 rng_;
    fs::path dir_;
    std::vector<fs::path> files_;
    std::map<fs::path, Seen> seen_;
    std::set<fs::path> exports_;
    std::map<fs::path, std::string> backups_;  // NAME.EXT.bak as last read
    std::unique_ptr<term::HeadlessBackend> backend_;
    std::unique_ptr<Desk> desk_;
    std::unique_ptr<ui::HeadlessDriver> driver_;
    std::function<void()> modalStep_;
    std::deque<std::string> recent_;
    int step_ = 0;
    std::atomic<int> progress_{0};  // checks made: what the hang detector watches
    int modalRun_ = 0;              // steps given to modal loops since the last one at the top level
    bool broken_ = false;

public:
    bool trace = false;  // every event on standard error as it goes in, with the windows' places
    int saves_ = 0, newFiles_ = 0, restarts_ = 0, modalSteps_ = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: desk-monkey payorders|pelvaro [--seed N] [--steps N] [--trace]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string desk = argv[1];
    if (desk != "payorders" && desk != "pelvaro") return Usage();
    uint64_t seed = 1;
    int steps = 3000;
    bool trace = false;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--trace") {
            trace = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        if (opt == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opt == "--steps") steps = std::atoi(argv[i + 1]);
        else return Usage();
        ++i;
    }

    char tmpl[] = "/tmp/desk-monkey.XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const fs::path dir = fs::canonical(tmpl);
    // The run is a child of its own: the sandbox it puts itself in forbids removing the
    // directory itself, which this process does once the child has ended, however it ended.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (WIFSIGNALED(status)) {
            std::fprintf(stderr, "desk-monkey %s --seed %llu: ended by signal %d\n", desk.c_str(),
                         static_cast<unsigned long long>(seed), WTERMSIG(status));
            return 1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }

    // The demo files, and a second one for the desk that opens several.
    std::string message;
    demo::SourceError error;
    std::vector<fs::path> files;
    if (desk == "payorders") {
        std::vector<demo::OrderSource> orders;
        if (!demo::ParseOrders(DEMO_SOURCE_DIR "/orders.txt", orders, error) ||
            !demo::WriteOrders(orders, DEMO_SOURCE_DIR "/orders.txt", (dir / "DEMO.PLA").string(), message)) {
            std::fprintf(stderr, "desk-monkey: the demo list: %s%s\n", error.text().c_str(), message.c_str());
            return 1;
        }
        orders.resize(3);
        if (!demo::WriteOrders(orders, DEMO_SOURCE_DIR "/orders.txt", (dir / "SMALL.PLA").string(), message)) return 1;
        files = {dir / "DEMO.PLA", dir / "SMALL.PLA"};
        orders::SetPrinterFactory([] { return std::make_unique<TakesEverything>(); });
    } else {
        demo::DepartmentSource department;
        if (!demo::ParseDepartment(DEMO_SOURCE_DIR "/department.txt", department, error) ||
            !demo::WriteDepartment(department, DEMO_SOURCE_DIR "/department.txt", (dir / "DEMO.MIB").string(),
                                   message)) {
            std::fprintf(stderr, "desk-monkey: the demo database: %s%s\n", error.text().c_str(), message.c_str());
            return 1;
        }
        files = {dir / "DEMO.MIB"};
        payroll::SetProgramStarter([](const std::string&) { return 0; });
    }
    if (::chdir(dir.c_str()) != 0) return 1;
    // What the desk writes to standard output around an outside program is not the monkey's.
    if (FILE* null = std::freopen("/dev/null", "w", stdout); !null) return 1;
    if (!ConfineWritesTo(dir)) {
        std::fprintf(stderr,
                     "desk-monkey: no Landlock in this kernel: the desk cannot be kept to its directory; skipped\n");
        return 77;
    }

    // A fixed day, and ticks that move on every look at them (waits in ticks end).
    uint32_t ticks = 0;
    core::ScopedClock clock(
        {[] { return core::LocalDateTime{.year = 1996, .month = 3, .day = 14, .hour = 10, .dayOfWeek = 4}; },
         [&ticks] { return ticks++; }});
    Monkey monkey(desk, seed, steps, dir, files);
    monkey.trace = trace;
    // The hang detector: a desk that takes no step for kHangSeconds spins in a loop that neither
    // handles input nor waits for it (a loop that waits asks the driver for its next step, and
    // that is a step).
    std::thread([&monkey, &desk, seed] {
        int last = -1, still = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const int now = monkey.progress();
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= kHangSeconds) {
                std::fprintf(stderr, "desk-monkey %s --seed %llu: step %d: no step for %d s: the desk hangs\n",
                             desk.c_str(), static_cast<unsigned long long>(seed), now, kHangSeconds);
                std::_Exit(1);
            }
        }
    }).detach();
    const int rc = monkey.run();
    if (rc == 0)
        std::fprintf(stderr,
                     "desk-monkey %s --seed %llu: %d steps (%d in modal loops), every invariant held; %d saves, %d new "
                     "files, %d restarts after a quit\n",
                     desk.c_str(), static_cast<unsigned long long>(seed), steps, monkey.modalSteps_, monkey.saves_,
                     monkey.newFiles_, monkey.restarts_);
    std::fflush(nullptr);
    std::_Exit(rc);  // the child ends here; the hang detector's thread with it
}
