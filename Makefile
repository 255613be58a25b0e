# The two commands of the README:
#   make run    installs what is missing, builds, and starts Parl on the demo course
#   make test   installs what is missing, builds, and runs every test
# and the sanitizer runs, each in a build folder of its own:
#   make test-asan   the suite under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/),
#                    less the fuzz tests and those labelled slow-under-sanitizer
#   make test-tsan   the threaded tests under ThreadSanitizer (build-tsan/)
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-asan test-tsan clean

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/root/Release && ./Parl.exe

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	JOBS=$(JOBS) ./tools/sanitize/run-suite.sh address

test-tsan: deps
	JOBS=$(JOBS) ./tools/sanitize/run-suite.sh thread

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan
