#include "tools/paytool/rendercommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "core/cp866.h"
#include "render/painter.h"
#include "tools/paytool/args.h"
#include "tools/paytool/options.h"
#include "tools/paytool/shown.h"
#include "tools/paytool/textout.h"

namespace paytool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

int UsageError(std::ostream& err, std::string_view message) {
    err << "paytool: " << message << "\nСправка: paytool --help\n";
    return kExitUsage;
}

}  // namespace

bool ReadJobFile(const std::string& path, std::string& bytes, std::string& why) {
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

bool IsRenderCommand(std::string_view name) { return name == "render"; }

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static constexpr OptionSpec kOptions[] = {{"output", 'o', true}, {"png", 0, true}, {"dpi", 0, true}, {"fanfold"}};
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, kOptions, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    const std::string pdf = line.last("output") ? *line.last("output") : std::string();
    const std::string pngDir = line.last("png") ? *line.last("png") : std::string();
    double dpi = 150;
    const render::escp::Paper paper = line.has("fanfold") ? render::escp::Paper::Printer : render::escp::Paper::A4;
    if (const std::string* v = line.last("dpi")) {
        int n = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
        if (ec != std::errc() || p != v->data() + v->size() || n < 10 || n > 1200)
            return UsageError(err, "разрешение --dpi — от 10 до 1200 точек на дюйм");
        dpi = n;
    }
    if (line.operands.empty()) return UsageError(err, "команде render нужно имя файла задания печати");
    const std::string& job = line.operands[0];
    if (pdf.empty() == pngDir.empty()) return UsageError(err, "нужен ключ -o ФАЙЛ.pdf или --png КАТАЛОГ");

    std::string bytes, why;
    if (!ReadJobFile(job, bytes, why)) {
        err << "paytool: " << ShownArgument(why) << "\n";
        return kExitFile;
    }
    std::string error;
    if (pdf == kStandardOutput) {
        std::string rendered;
        if (!render::escp::RenderPdf(bytes, rendered, error, {}, paper)) {
            err << "paytool: " << ShownText(error) << "\n";
            return kExitFile;
        }
        if (!out.write(rendered.data(), static_cast<std::streamsize>(rendered.size())).flush()) {
            err << "paytool: ошибка вывода\n";
            return kExitFile;
        }
        return kExitOk;
    }
    if (!pdf.empty()) {
        if (!render::escp::WritePdf(bytes, pdf, error, {}, paper)) {
            err << "paytool: " << ShownText(error) << "\n";
            return kExitFile;
        }
        return kExitOk;
    }
    int pages = 0;
    if (!render::escp::WritePngPages(bytes, pngDir, dpi, pages, error)) {
        err << "paytool: " << ShownText(error) << "\n";
        return kExitFile;
    }
    EncodedStream text(out, LocaleTextSet());
    text << "страниц: " << pages << "\n";
    text.flush();
    return text ? kExitOk : kExitFile;
}

int RunRenderCommand(const std::vector<std::string>& args) { return RunRenderCommand(args, std::cout, std::cerr); }

const char* RenderUsage() {
    return "  paytool render ЗАДАНИЕ.prn -o ВЫВОД.pdf [--fanfold] (-o -: в стандартный вывод)\n"
           "  paytool render ЗАДАНИЕ.prn --png КАТАЛОГ [--dpi N]\n"
           "      задание печати, записанное в файл (PRINTER=./ЗАДАНИЕ.prn), так, как его\n"
           "      напечатал бы матричный принтер: PDF или по картинке PNG на страницу\n"
           "      (КАТАЛОГ/page-001.png ...; N точек на дюйм, 150). Страницы PDF - листы A4\n"
           "      (широкие - альбомные), страница принтера уменьшена до листа; с --fanfold -\n"
           "      страницы принтера как есть (широкий фальцованный лист).\n";
}

}  // namespace paytool
