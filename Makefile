# The two set-up commands of the README: `make run` and `make test`.
JOBS     ?= $(shell nproc)
BUILD    ?= build/release
ASAN     ?= build/asan
FUZZ     ?= build/fuzz
FUZZ_SECONDS ?= 300

.PHONY: all deps build build-asan test check-levels test-release test-asan run install package check-package fuzz fuzz-short fuzz-build bench samples clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DTAMBLIN_SANITIZE=ON -DTAMBLIN_BUILD_BENCH=OFF >/dev/null
	cmake --build $(ASAN) -j $(JOBS)

test-release: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The level order of src/ and the platform edge, from the sources alone: no build needed.
check-levels:
	@scripts/check-levels.py

test: check-levels test-release check-package test-asan fuzz-short

run: build
	@scripts/run-player.sh $(BUILD)

install: build
	cmake --install $(BUILD)

# The Debian package tamblin_<version>_<arch>.deb, from the release build, into $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# The package built and checked: control fields, file list, its programs, lintian.
check-package: build
	@scripts/check-package.sh $(BUILD)

FUZZ_TARGETS = fuzz_read_pcx fuzz_read_bmp fuzz_read_png fuzz_read_aseprite fuzz_load_picture fuzz_read_settings fuzz_frame_sheet fuzz_sheet_description fuzz_play_settings

# libFuzzer targets: clang with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build: deps
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DTAMBLIN_BUILD_FUZZ=ON -DTAMBLIN_BUILD_GUI=OFF \
	  -DTAMBLIN_BUILD_TESTS=OFF -DTAMBLIN_BUILD_BENCH=OFF >/dev/null
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)

# Every target for FUZZ_SECONDS, as many at once as there are cores.
fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ) $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

# 30 seconds per target over its corpus, two at a time, so a regression fails `make test`.
fuzz-short: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ) 30 2 $(FUZZ_TARGETS)

bench: build
	$(BUILD)/bench/tamblin-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	$(BUILD)/bench/tamblin-reload-latency

clean:
	rm -rf build
