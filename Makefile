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

BUILD  := build/release
ASAN   := build/asan
TSAN   := build/tsan
CLANG  := build/clang
FUZZ   := build/fuzz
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

.PHONY: run run-payorders test calendar build asan tsan fuzz deps deps-test deps-deb deps-bench bench install deb clean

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

# The tests are built only here: the option stays on in these build folders afterwards.
test: deps-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TESTS=ON
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDESK_SANITIZE=ON -DDESK_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) calendar
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -LE no-sanitize
	$(MAKE) tsan
	@# The second compiler: a change only one of them takes fails here.
	cmake -S . -B $(CLANG) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CLANGXX) -DDESK_TESTS=ON
	cmake --build $(CLANG) -j $(JOBS)
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS)

# The release tests once more on each of these days, under faketime: the first and the last of
# January (no complete month yet, then the first one), a leap day, the first of March, the end
# of the first half year and the year's last day. A test that reads the real clock fails on one
# of them whatever day it is run. The tmux tests set their own days, and the install test does
# not read the clock.
CALENDAR_DAYS ?= 2027-01-01 2027-01-31 2028-02-29 2027-03-01 2027-06-30 2027-12-31

calendar: deps-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	@failed=; for day in $(CALENDAR_DAYS); do \
	    echo "== the tests on $$day"; \
	    faketime "$$day 12:00:00" ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|install' \
	        || failed="$$failed $$day"; \
	done; \
	if [ -n "$$failed" ]; then echo "tests failed on:$$failed"; exit 1; fi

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
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TSAN=ON -DDESK_TESTS=ON
	cmake --build $(TSAN) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ctest --test-dir $(TSAN) --output-on-failure -j $(JOBS) -LE no-sanitize

install: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Built with Debian's hardening flags (dpkg-buildflags).
HARDENING := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deb: deps-deb
	cmake -S . -B $(DEB) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_CXX_FLAGS="$$($(HARDENING) CPPFLAGS) $$($(HARDENING) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(HARDENING) LDFLAGS)"
	cmake --build $(DEB) -j $(JOBS) --target $(INSTALL_TARGETS)
	cd $(DEB) && cpack -G DEB
	@ls $(DEB)/*.deb

bench: deps-bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDESK_BENCHMARKS=ON
	cmake --build build/bench -j $(JOBS)
	sh tools/bench.sh build/bench

clean:
	rm -rf build
