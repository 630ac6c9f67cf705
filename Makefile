# pagefold: the two commands a newcomer needs are `make demo` and `make check`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all build deps check demo bench clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS)

deps:
	scripts/install-deps

# Installs what is missing, builds (from scratch in a fresh clone) and runs
# every test through CTest.
check: deps
	$(MAKE) build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

demo: deps
	@echo "make demo: the viewer application is not built yet; for now 'make check' builds and tests the album format, the picture decoder and pagefold-make."

bench: deps
	$(MAKE) build
	bench/run-all

clean:
	rm -rf $(BUILD_DIR)
