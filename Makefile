.PHONY: run test bench build screenshots

run:
	scripts/run.sh

test:
	scripts/test.sh

bench:
	scripts/bench.sh

build:
	scripts/deps.sh
	scripts/build.sh

screenshots:
	scripts/screenshots.sh
