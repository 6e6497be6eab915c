# The commands of the README, and a few conveniences.
#   make        build everything
#   make run    build and start the payroll desk on a fresh copy of the demo database
#   make test   build and run every test, then again under the sanitizers (address and
#               undefined behaviour for all; ThreadSanitizer for the payroll data, see make tsan)
#   make bench  build the benchmarks and run them (tools/bench.sh)

BUILD := build/release
ASAN  := build/asan
TSAN  := build/tsan
JOBS  ?= $(shell nproc)

.PHONY: run run-payorders test build asan tsan deps deps-test bench clean

.DEFAULT_GOAL := build

deps:
	@sh tools/install-deps.sh build

deps-test:
	@sh tools/install-deps.sh test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDESK_SANITIZE=ON

$(TSAN)/build.ninja:
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TSAN=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)

run: build
	@sh tools/run-desk.sh $(BUILD) pelvaro

run-payorders: build
	@sh tools/run-desk.sh $(BUILD) payorders

test: deps-test $(BUILD)/build.ninja $(ASAN)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -LE no-sanitize
	$(MAKE) tsan

# The payroll data's tests (its open reads and computes on threads) under ThreadSanitizer.
tsan: deps-test $(TSAN)/build.ninja
	cmake --build $(TSAN) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ctest --test-dir $(TSAN) --output-on-failure -j $(JOBS) -LE no-sanitize

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDESK_BENCHMARKS=ON
	cmake --build build/bench -j $(JOBS)
	sh tools/bench.sh build/bench

clean:
	rm -rf build
