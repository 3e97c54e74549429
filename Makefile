# make run: set up, build and start Lumenor.   make test: set up, build and run every test headless.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench clean

setup:
	./scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: the tests and benchmarks are built by make test and make bench.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumenor
	./$(BUILD)/lumenor

test: setup
	./scripts/test.sh

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumenor_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/lumenor_bench

clean:
	rm -rf $(BUILD)
