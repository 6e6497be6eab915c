# The commands of the README, and a few conveniences.
#   make          build the desks and the tools
#   make run      build the payroll desk alone and start it on a fresh copy of the demo database
#   make test     build everything with the tests and run them, then again under the sanitizers
#                 (address and undefined behaviour for all; ThreadSanitizer for the payroll
#                 data, see make tsan), and build and test with clang as well
#   make calendar the release tests again under faketime on the days a test that reads the
#                 clock trips over (make test runs it)
#   make fuzz     the fuzz targets (clang, libFuzzer) and the monkey with new seeds, each for
#                 FUZZ_SECONDS
#   make bench    build the benchmarks and run them (tools/bench.sh)
#   make install  the three programs, the help file and the man pages under PREFIX (and DESTDIR)
#   make deb      a Debian package in build/deb/
#   make lint     clang-tidy over every source and test (its own clang build in build/lint, the
#                 checks of .clang-tidy, a finding fails it), then the layout check
#   make format   lays out the tracked C++ files by .clang-format, in place
#   make format-check  the same as a dry run: fails on a file that would change

BUILD  := build/release
ASAN   := build/asan
TSAN   := build/tsan
CLANG  := build/clang
FUZZ   := build/fuzz
LINT   := build/lint
CLANGXX ?= clang++-14
FUZZ_SECONDS ?= 60
DEB    := build/deb
JOBS   ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

# What each desk needs to run: the program (its help file comes with it) and the demo writer.
RUN_TARGETS     := pelvaro demo-data
ORDERS_TARGETS  := payorders demo-data
INSTALL_TARGETS := pelvaro payorders paytool mibhlp manpages packagedocs

.PHONY: run run-payorders test calendar build asan tsan fuzz lint format format-check deps deps-test deps-deb deps-bench bench install deb clean

.DEFAULT_GOAL := build

deps:
	@sh tools/install-deps.sh build

deps-test:
	@sh tools/install-deps.sh test

deps-deb:
	@sh tools/install-deps.sh deb

deps-bench:
	@sh tools/install-deps.sh bench

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDESK_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)

run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@sh tools/run-desk.sh $(BUILD) pelvaro

run-payorders: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(ORDERS_TARGETS)
	@sh tools/run-desk.sh $(BUILD) payorders

# The tests are built only here: the option stays on in these build folders afterwards. Every
# stage runs even when one before it failed; the end tells every failed stage and test.
# CALENDAR_DAYS="DAY..." sets the days of the calendar stage (tools/test-stages.sh gives the six
# it runs on by default and why).
STAGES = BUILD=$(BUILD) ASAN=$(ASAN) TSAN=$(TSAN) CLANG=$(CLANG) CLANGXX=$(CLANGXX) JOBS=$(JOBS) \
         $(if $(CALENDAR_DAYS),CALENDAR_DAYS="$(CALENDAR_DAYS)") sh tools/test-stages.sh

test: deps-test
	@$(STAGES) release calendar asan tsan clang

# The release tests once more on each of six days, under faketime.
calendar: deps-test
	@$(STAGES) calendar

# The fuzz targets with libFuzzer, and the monkey of the sanitizer build, on new inputs.
fuzz: deps-test
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CLANGXX) \
	    -DDESK_SANITIZE=ON -DDESK_FUZZ=ON
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDESK_SANITIZE=ON -DDESK_TESTS=ON
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	cmake --build $(ASAN) -j $(JOBS) --target desk-monkey
	sh fuzz/run-fuzz.sh $(FUZZ) $(ASAN) $(FUZZ_SECONDS)

# The payroll data's tests (its open reads and computes on threads) under ThreadSanitizer.
tsan: deps-test
	@$(STAGES) tsan

# clang-tidy with the compile commands of a clang build of its own, tests included. Only the
# tree's own headers are checked (not the system's, not GoogleTest's). LINT_JOBS processes at once.
# The layout check (make format-check) follows; LINT_FORMAT=no leaves it out. LINT_NAMING=yes
# adds the naming rules that .clang-tidy writes down (readability-identifier-naming), which the
# tree does not keep everywhere yet.
CLANG_TIDY   ?= run-clang-tidy-14
CLANG_FORMAT ?= clang-format-14
LINT_JOBS    ?= 4
LINT_FORMAT  ?= yes
LINT_NAMING  ?= no
LINT_CHECKS  := $(if $(filter yes,$(LINT_NAMING)),-checks=readability-identifier-naming)
CXX_SOURCES   = git ls-files -z -- '*.cpp' '*.h'
# The findings of the log, without its colours and its per-file counts.
LINT_SHOW     = sed -e 's/\x1b\[[0-9;]*m//g' -e '/^[0-9]* warnings\{0,1\}\( and [0-9]* errors\{0,1\}\)\{0,1\} generated\.$$/d'

lint: deps-test
	cmake -S . -B $(LINT) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CLANGXX) -DDESK_TESTS=ON
	$(CLANG_TIDY) -quiet -j $(LINT_JOBS) -p $(LINT) -header-filter='^$(CURDIR)/' \
	    $(LINT_CHECKS) >$(LINT)/clang-tidy.log 2>&1 || { $(LINT_SHOW) $(LINT)/clang-tidy.log; exit 1; }
	@echo "clang-tidy: no findings"
	$(if $(filter yes,$(LINT_FORMAT)),@$(MAKE) --no-print-directory format-check)

format:
	$(CXX_SOURCES) | xargs -0 $(CLANG_FORMAT) -i

format-check:
	$(CXX_SOURCES) | xargs -0 $(CLANG_FORMAT) --dry-run --Werror

install: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Built with Debian's hardening flags (dpkg-buildflags; the link flags for the programs and for
# the printing libraries' module alike), and without the folder it is built in
# (the file-prefix map), so that two builds of one commit in two folders give the same package;
# the time stamps come from the last commit (cmake/DeskPackage.cmake).
HARDENING := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
REPRODUCIBLE := -ffile-prefix-map=$(CURDIR)=.

deb: deps-deb
	cmake -S . -B $(DEB) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_CXX_FLAGS="$$($(HARDENING) CPPFLAGS) $$($(HARDENING) CXXFLAGS) $(REPRODUCIBLE)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(HARDENING) LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$$($(HARDENING) LDFLAGS)" \
	    -DCMAKE_STRIP=$(CURDIR)/cmake/strip-package.sh -DDESK_PRINTLIBS_IN_BUILD=OFF
	cmake --build $(DEB) -j $(JOBS) --target $(INSTALL_TARGETS)
	cd $(DEB) && cpack -G DEB
	@ls $(DEB)/*.deb

bench: deps-bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDESK_BENCHMARKS=ON
	cmake --build build/bench -j $(JOBS)
	sh tools/bench.sh build/bench

clean:
	rm -rf build
