# Two targets: `make run` and `make test`. Each installs what is missing first.
JOBS ?= $(shell nproc)
FONT ?=

.PHONY: run test

run:
	tools/install-deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=OFF
	cmake --build build -j $(JOBS)
	tools/install-data
	./build/vorn $(if $(FONT),"$(FONT)")

test:
	tools/install-deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	tools/install-data
	cd build-asan && ctest --output-on-failure -j $(JOBS)
