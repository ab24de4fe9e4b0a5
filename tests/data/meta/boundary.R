# SPDX-License-Identifier: GPL-3.0-or-later
# Reference values of test_meta's MetaPool tests for equal effects,
# tau^2 at its boundary and variances far from 1, written by R 4.2.2 with
# metafor 3.8.1: Rscript boundary.R (in this folder).
suppressMessages(library(metafor))
ctl <- list(threshold=1e-12, maxiter=1000)
show <- function(name, x) cat(name, format(x, digits=17), "\n")

# Equal effects with Knapp-Hartung: the scale and the SE are 0.
for (m in c("REML", "DL")) {
  r <- rma(rep(0.3, 4), rep(0.05, 4), method=m, test="knha")
  p <- predict(r)
  show(paste("equal", m, "b se ci.lb ci.ub zval pval tau2 I2 H2 pi.lb pi.ub:"),
       c(r$b, r$se, r$ci.lb, r$ci.ub, r$zval, r$pval, r$tau2, r$I2, r$H2, p$pi.lb, p$pi.ub))
}
r <- rma(c(0, 0, 0), c(0.05, 0.08, 0.06), method="REML", test="knha")
show("all 0, zval pval:", c(r$zval, r$pval))

# Fisher scoring halves its steps towards tau^2 = 0 and stops just above it;
# the restricted likelihood is higher at 0 (metafor's check).
yi <- c(0, 0.02, 1.5, -1.5); vi <- c(0.01, 0.01, 2, 2)
r <- rma(yi, vi, method="REML", control=ctl)
r0 <- rma(yi, vi, method="REML", tau2=0)
show("boundary tau2 I2 H2 b se:", c(r$tau2, r$I2, r$H2, r$b, r$se))
show("boundary logLik at 0 minus at tau2:", logLik(r0) - logLik(r))

# dat.normand1999 as it is, and scaled (yi * 1e-60, vi * 1e-120); metafor's
# threshold is absolute, so on the scaled data it stops after one step.
es <- escalc("SMD", m1i=m1i, sd1i=sd1i, n1i=n1i, m2i=m2i, sd2i=sd2i, n2i=n2i, data=dat.normand1999)
r <- rma(es$yi, es$vi, method="REML", control=ctl)
show("normand tau2 I2 b:", c(r$tau2, r$I2, r$b))
r <- rma(es$yi * 1e-60, es$vi * 1e-120, method="REML", control=ctl)
show("scaled tau2 I2 b:", c(r$tau2, r$I2, r$b))
