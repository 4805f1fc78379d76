# The two set-up commands of the README: `make run` and `make test`.
JOBS     ?= $(shell nproc)
BUILD    ?= build/release
ASAN     ?= build/asan
FUZZ     ?= build/fuzz
FUZZ_SECONDS ?= 300

.PHONY: all deps build build-asan test test-release test-asan run install fuzz fuzz-short bench samples clean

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

test: test-release test-asan

run: build
	@scripts/run-player.sh $(BUILD)

install: build
	cmake --install $(BUILD)

bench: build
	$(BUILD)/bench/tamblin-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf build
