.PHONY: run test bench build

run:
	scripts/run.sh

test:
	scripts/test.sh

bench:
	scripts/bench.sh

build:
	scripts/deps.sh
	scripts/build.sh
