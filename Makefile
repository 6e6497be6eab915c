# The commands of the README, and a few conveniences.
#   make        build everything
#   make run    build and start the payroll desk on a fresh copy of the demo database
#   make test   build and run every test, then again under the sanitizers

BUILD := build/release
ASAN  := build/asan
JOBS  ?= $(shell nproc)

.PHONY: run run-payorders test build asan deps deps-test bench clean

.DEFAULT_GOAL := build

deps:
	@sh tools/install-deps.sh build

deps-test:
	@sh tools/install-deps.sh test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDESK_SANITIZE=ON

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

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDESK_BENCHMARKS=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
