#include "tools/paytool/render_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "core/cp866.h"
#include "render/painter.h"
#include "tools/paytool/shown.h"

namespace paytool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

int usageError(std::ostream& err, std::string_view message) {
    err << "paytool: " << message << "\nСправка: paytool --help\n";
    return kExitUsage;
}

}  // namespace

bool readJobFile(const std::string& path, std::string& bytes, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = path + ": не обычный файл";
        return false;
    }
    bytes.clear();
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool isRenderCommand(std::string_view name) { return name == "render"; }

int runRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string job, pdf, pngDir;
    double dpi = 150;
    escp::Paper paper = escp::Paper::A4;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fanfold") {
            paper = escp::Paper::Printer;
        } else if (a == "-o" || a == "--png" || a == "--dpi") {
            if (i + 1 >= args.size()) return usageError(err, "после " + a + " нужно значение");
            const std::string& v = args[++i];
            if (a == "-o") {
                pdf = v;
            } else if (a == "--png") {
                pngDir = v;
            } else {
                int n = 0;
                auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || p != v.data() + v.size() || n < 10 || n > 1200)
                    return usageError(err, "разрешение --dpi — от 10 до 1200 точек на дюйм");
                dpi = n;
            }
        } else if (!a.empty() && a[0] == '-') {
            return usageError(err, "неизвестный ключ " + a);
        } else if (job.empty()) {
            job = a;
        } else {
            return usageError(err, "команде render нужен один файл задания печати");
        }
    }
    if (job.empty()) return usageError(err, "команде render нужно имя файла задания печати");
    if (pdf.empty() == pngDir.empty()) return usageError(err, "нужен ключ -o ФАЙЛ.pdf или --png КАТАЛОГ");

    std::string bytes, why;
    if (!readJobFile(job, bytes, why)) {
        err << "paytool: " << ShownArgument(why) << "\n";
        return kExitFile;
    }
    std::string error;
    if (!pdf.empty()) {
        if (!escp::WritePdf(bytes, pdf, error, {}, paper)) {
            err << "paytool: " << ShownText(error) << "\n";
            return kExitFile;
        }
        return kExitOk;
    }
    int pages = 0;
    if (!escp::WritePngPages(bytes, pngDir, dpi, pages, error)) {
        err << "paytool: " << ShownText(error) << "\n";
        return kExitFile;
    }
    out << "страниц: " << pages << "\n";
    return kExitOk;
}

int runRenderCommand(const std::vector<std::string>& args) { return runRenderCommand(args, std::cout, std::cerr); }

const char* renderUsage() {
    return "  paytool render ЗАДАНИЕ.prn -o ВЫВОД.pdf [--fanfold]\n"
           "  paytool render ЗАДАНИЕ.prn --png КАТАЛОГ [--dpi N]\n"
           "      задание печати, записанное в файл (PRINTER=./ЗАДАНИЕ.prn), так, как его\n"
           "      напечатал бы матричный принтер: PDF или по картинке PNG на страницу\n"
           "      (КАТАЛОГ/page-001.png ...; N точек на дюйм, 150). Страницы PDF - листы A4\n"
           "      (широкие - альбомные), страница принтера уменьшена до листа; с --fanfold -\n"
           "      страницы принтера как есть (широкий фальцованный лист).\n";
}

}  // namespace paytool
