# make run: set up, build and start Lumenor.   make test: set up, build and run every test headless.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test bench clean

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lumenor

test: setup
	./scripts/test.sh

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/lumenor_bench

clean:
	rm -rf $(BUILD)
