# Two targets: `make run` and `make test`. Each installs what is missing first.
# `make run` builds the editor alone; `make test` builds and runs every test.
JOBS ?= $(shell nproc)
FONT ?=
BUILD ?= build

.PHONY: run test

run:
	tools/install-deps run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=OFF -DVORN_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vorn
	tools/install-data
	$(BUILD)/vorn $(if $(FONT),"$(FONT)")

test:
	tools/install-deps test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_WERROR=ON -DVORN_TESTS=ON
	cmake --build build-asan -j $(JOBS)
	tools/install-data
	cd build-asan && ctest --output-on-failure -j $(JOBS)
