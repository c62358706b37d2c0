# The two commands of the README. Each does its own set-up on a fresh Debian machine.
#   make play   install what is missing, build, start the game
#   make test   install what is missing, build, run every test
JOBS  ?= $(shell nproc)
BUILD ?= build
TYPE  ?= RelWithDebInfo
ARGS  ?=

.PHONY: play test build deps bench asan clean

deps:
	@./scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_ARGS) >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@./scripts/play $(BUILD)/apps/rodalivre/rodalivre $(ARGS)

# Tests that draw need a display: they get a private Xvfb server.
test: build
	@./scripts/run-tests $(BUILD) $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Debug build with address and undefined-behaviour sanitizers. Leak checks are
# off: Mesa's software GL driver leaves allocations behind that LeakSanitizer
# cannot attribute, which would fail every test that draws.
asan:
	@ASAN_OPTIONS=detect_leaks=0 $(MAKE) test BUILD=build-asan TYPE=Debug CMAKE_ARGS=-DRL_SANITIZE=ON

clean:
	rm -rf $(BUILD) build-asan
